#pragma once
// A spatial hash over a uniform grid: items enter with their boxes, a point
// asks for the items of its cell. The soft-body legs use it to find, for each
// drawn vertex, the tetrahedra that may hold it.
#include "physics/kit/NxFoundation.h"

#include <vector>

struct MeshHashEntry {
    int itemIndex;
    int next; // next older entry of the same bucket, -1 ends the chain
};

class MeshHash {
public:
    // 17011 is prime: cells spread over the buckets without a pattern.
    static const int kBucketCount = 17011;

    MeshHash();
    ~MeshHash();

    // Also empties the table.
    void setGridSpacing(float spacing);
    float getGridSpacing() const { return m_spacing; }

    // Enters the item in every cell the box overlaps.
    void add(const NxBounds3& bounds, int itemIndex);
    // The items of the point's bucket (repeats and items of other cells that
    // share the bucket included); maxIndices below 0 means no limit.
    void query(const NxVec3& point, std::vector<int>& itemIndices, int maxIndices);
    // The same without repeats.
    void queryUnique(const NxVec3& point, std::vector<int>& itemIndices, int maxIndices);

    // Removes repeated values (all must be 0 or more); the order is not kept.
    void compressIndices(std::vector<int>& itemIndices);
    void quickSort(std::vector<int>& itemIndices, int first, int last);

    // The grid cell of one coordinate and the bucket of a cell.
    int cellCoord(float v) const;
    static int bucketOf(int x, int y, int z);

private:
    struct Bucket {
        int first = -1;
        int timeStamp = 0; // the bucket is empty unless this is m_time
    };

    float m_spacing;
    float m_invSpacing;
    int m_time;
    std::vector<Bucket> m_buckets;
    std::vector<MeshHashEntry> m_entries;
};
