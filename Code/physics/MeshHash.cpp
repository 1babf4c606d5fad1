/*
 * Keeps a spatial hash whose buckets hold chains of entries in one shared array. add walks every
 * grid cell a box covers and pushes an entry at the head of that cell's bucket chain; query
 * follows the chain of the point's bucket. A generation stamp marks which buckets belong to the
 * current table, so setGridSpacing empties it without visiting the 17011 buckets. queryUnique
 * sorts the result and drops repeats, which arise when a box spans several cells or when cells
 * share a bucket.
 */
#include "physics/MeshHash.h"

#include <cstdint>
#include <utility>

// The spacing of 0.25 is paired with its inverse of 4. m_time starts at 1 while every bucket's
// stamp starts at 0, so all buckets begin empty.
MeshHash::MeshHash() : m_spacing(0.25f), m_invSpacing(4.f), m_time(1), m_buckets(kBucketCount) {}

MeshHash::~MeshHash() {}

void MeshHash::setGridSpacing(float spacing)
{
    m_spacing = spacing;
    m_invSpacing = 1.f / spacing;
    // Emptying costs one stamp: old buckets no longer match.
    ++m_time;
    // Buckets still name indices into the old entries; the stamp check keeps them from being
    // followed.
    m_entries.clear();
}

int MeshHash::cellCoord(float v) const
{
    // Truncation, one lower for negatives (so exact negative multiples drop a cell).
    // Values past the int range (or not numbers) are held at its edge.
    float scaled = v * m_invSpacing;
    // Example with spacing 0.25: 0.3 scales to 1.2 and gives cell 1; -0.3 scales to -1.2,
    // truncates to -1 and gives -2. NaN fails both comparisons and ends at -1e9.
    if (!(scaled > -1e9f))
        scaled = -1e9f;
    else if (!(scaled < 1e9f))
        scaled = 1e9f;
    int c = int(scaled);
    return v < 0.f ? c - 1 : c;
}

int MeshHash::bucketOf(int x, int y, int z)
{
    // The casts to unsigned make the products wrap instead of overflowing, so negative cells hash
    // like large positive ones.
    uint32_t h = (uint32_t(x) * 92837111u) ^ (uint32_t(y) * 689287499u) ^ (uint32_t(z) * 283923481u);
    return int(h % uint32_t(kBucketCount));
}

void MeshHash::add(const NxBounds3& bounds, int itemIndex)
{
    int x1 = cellCoord(bounds.min.x), x2 = cellCoord(bounds.max.x);
    int y1 = cellCoord(bounds.min.y), y2 = cellCoord(bounds.max.y);
    int z1 = cellCoord(bounds.min.z), z2 = cellCoord(bounds.max.z);
    for (int x = x1; x <= x2; ++x)
        for (int y = y1; y <= y2; ++y)
            for (int z = z1; z <= z2; ++z) {
                Bucket& b = m_buckets[size_t(bucketOf(x, y, z))];
                // A bucket with an older stamp counts as empty, so the new entry ends its chain
                // with -1.
                int next = (b.timeStamp == m_time && b.first >= 0) ? b.first : -1;
                // The new entry becomes the head and links to the previous head, so chains run
                // from newest to oldest.
                b.first = int(m_entries.size());
                b.timeStamp = m_time;
                m_entries.push_back(MeshHashEntry{itemIndex, next});
            }
}

void MeshHash::query(const NxVec3& point, std::vector<int>& itemIndices, int maxIndices)
{
    itemIndices.clear();
    const Bucket& b = m_buckets[size_t(bucketOf(cellCoord(point.x), cellCoord(point.y), cellCoord(point.z)))];
    if (b.timeStamp != m_time || b.first < 0)
        return;
    int i = b.first;
    if (maxIndices < 0) {
        for (; i >= 0; i = m_entries[size_t(i)].next)
            itemIndices.push_back(m_entries[size_t(i)].itemIndex);
        return;
    }
    // At least one item, even for a limit of 0.
    itemIndices.push_back(m_entries[size_t(i)].itemIndex);
    i = m_entries[size_t(i)].next;
    // Example: a limit of 3 over a chain of five entries gives the three newest.
    for (; int(itemIndices.size()) < maxIndices && i >= 0; i = m_entries[size_t(i)].next)
        itemIndices.push_back(m_entries[size_t(i)].itemIndex);
}

void MeshHash::queryUnique(const NxVec3& point, std::vector<int>& itemIndices, int maxIndices)
{
    query(point, itemIndices, maxIndices);
    compressIndices(itemIndices);
}

void MeshHash::compressIndices(std::vector<int>& itemIndices)
{
    if (itemIndices.empty())
        return;
    // Sorting puts repeats next to each other, so one pass over each run finds them.
    quickSort(itemIndices, 0, int(itemIndices.size()) - 1);
    // Mark the repeats of each run, then fill the holes from the back.
    int runValue = itemIndices[0];
    for (size_t i = 1; i < itemIndices.size(); ++i) {
        if (itemIndices[i] == runValue)
            itemIndices[i] = -1;
        else
            runValue = itemIndices[i];
    }
    // Example: [3,1,3,3] sorts to [1,3,3,3] and marks to [1,3,-1,-1]; at index 2 the back -1 is
    // moved in and popped twice, leaving [1,3].
    size_t i = 0;
    while (i < itemIndices.size()) {
        if (itemIndices[i] == -1) {
            // i stays put because the value moved from the back may itself be a hole.
            itemIndices[i] = itemIndices.back();
            itemIndices.pop_back();
        } else {
            ++i;
        }
    }
}

void MeshHash::quickSort(std::vector<int>& list, int first, int last)
{
    // Partitions around the middle element's value; the two index walks stop at values equal to
    // the pivot, so runs of repeats split evenly.
    int pivot = list[size_t((first + last) / 2)];
    int i = first, j = last;
    while (i <= j) {
        while (list[size_t(i)] < pivot)
            ++i;
        while (list[size_t(j)] > pivot)
            --j;
        if (i <= j) {
            std::swap(list[size_t(i)], list[size_t(j)]);
            ++i;
            --j;
        }
    }
    if (first < j)
        quickSort(list, first, j);
    if (i < last)
        quickSort(list, i, last);
}
