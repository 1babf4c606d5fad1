// The spatial hash that finds candidate tetrahedra for a point.
#include "physics/MeshHash.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

// Builds bounds from a min corner and a max corner as given, without reordering them.
NxBounds3 box(NxVec3 a, NxVec3 b)
{
    NxBounds3 bounds;
    bounds.min = a;
    bounds.max = b;
    return bounds;
}

// Takes a copy and sorts it, so that results whose order is not fixed can be compared.
std::vector<int> sorted(std::vector<int> v)
{
    std::sort(v.begin(), v.end());
    return v;
}

TEST(MeshHash, BucketsWrapAsUnsigned)
{
    const struct {
        int x, y, z, bucket;
    } cases[] = {
        {0, 0, 0, 0},    {1, 0, 0, 8084}, {2, 0, 0, 16168}, {0, 1, 0, 1779},
        {0, 0, 1, 9891}, {1, 1, 1, 7889}, {-1, 0, 0, 4921},
    };
    // The bucket numbers are fixed expectations. (2,0,0) lands on exactly twice the bucket of
    // (1,0,0), and a negative coordinate still yields a non-negative bucket.
    for (const auto& c : cases)
        EXPECT_EQ(MeshHash::bucketOf(c.x, c.y, c.z), c.bucket) << c.x << "," << c.y << "," << c.z;
}

TEST(MeshHash, CellsTruncateAndDropOneBelowZero)
{
    MeshHash hash; // spacing 0.25
    const struct {
        float v;
        int cell;
    } cases[] = {{0.f, 0}, {0.24f, 0}, {0.25f, 1}, {0.6f, 2}, {-0.1f, -1}, {-0.3f, -2}, {-0.5f, -3}, {1e30f, 1000000000}, {-1e30f, -1000000001}};
    for (const auto& c : cases)
        EXPECT_EQ(hash.cellCoord(c.v), c.cell) << c.v;
}

TEST(MeshHash, BoxEntersEveryCellItOverlaps)
{
    MeshHash hash;
    std::vector<int> out = {99};
    // query clears `out` first, so the stale 99 disappears.
    hash.query(NxVec3(0.1f, 0.1f, 0.1f), out, -1);
    EXPECT_TRUE(out.empty()); // a new hash knows nothing

    // x from 0.1 to 0.3 covers cells 0 and 1, so both queries at x 0.2 and 0.26 find item 7.
    hash.add(box(NxVec3(0.1f, 0.1f, 0.1f), NxVec3(0.3f, 0.1f, 0.1f)), 7); // cells (0,0,0) and (1,0,0)
    hash.query(NxVec3(0.2f, 0.1f, 0.1f), out, -1);
    EXPECT_EQ(out, std::vector<int>{7});
    hash.query(NxVec3(0.26f, 0.1f, 0.1f), out, -1);
    EXPECT_EQ(out, std::vector<int>{7});
    hash.query(NxVec3(0.6f, 0.1f, 0.1f), out, -1); // cell (2,0,0)
    EXPECT_TRUE(out.empty());

    // An inverted box adds nothing.
    hash.add(box(NxVec3(1.f, 1.f, 1.f), NxVec3(0.f, 1.f, 1.f)), 8);
    hash.query(NxVec3(1.f, 1.f, 1.f), out, -1);
    EXPECT_TRUE(out.empty());
}

TEST(MeshHash, QueriesReturnNewestFirstUpToTheLimit)
{
    MeshHash hash;
    const NxVec3 p(0.1f, 0.1f, 0.1f);
    for (int item : {5, 3, 5})
        hash.add(box(p, p), item);
    std::vector<int> out;
    hash.query(p, out, -1);
    // Items added for the same point come back in full, duplicates included.
    EXPECT_EQ(out, (std::vector<int>{5, 3, 5}));
    hash.query(p, out, 2);
    EXPECT_EQ(out, (std::vector<int>{5, 3}));
    // A limit of 0 still returns one item, the newest.
    hash.query(p, out, 0); // at least one
    EXPECT_EQ(out, std::vector<int>{5});
    hash.queryUnique(p, out, -1);
    // queryUnique drops the duplicate, and its order is not fixed, so the result is sorted before
    // comparing.
    EXPECT_EQ(sorted(out), (std::vector<int>{3, 5}));
}

TEST(MeshHash, NewSpacingEmptiesTheTable)
{
    MeshHash hash;
    const NxVec3 p(0.1f, 0.1f, 0.1f);
    hash.add(box(p, p), 1);
    // Changing the spacing empties the table.
    hash.setGridSpacing(0.5f);
    EXPECT_FLOAT_EQ(hash.getGridSpacing(), 0.5f);
    std::vector<int> out;
    hash.query(p, out, -1);
    EXPECT_TRUE(out.empty());
    // A bucket with an old stamp starts a fresh chain.
    hash.add(box(p, p), 2);
    hash.query(p, out, -1);
    EXPECT_EQ(out, std::vector<int>{2});
    // Negative coordinates reach their own cells.
    hash.add(box(NxVec3(-0.7f, -0.2f, -0.2f), NxVec3(-0.6f, -0.1f, -0.1f)), 4);
    // With spacing 0.5, x −0.65 gives −1.3, which lands in cell −2.
    hash.query(NxVec3(-0.65f, -0.15f, -0.15f), out, -1);
    EXPECT_EQ(out, std::vector<int>{4});
}

TEST(MeshHash, CompressKeepsEachValueOnce)
{
    MeshHash hash;
    const std::vector<std::vector<int>> cases = {
        {}, {4}, {2, 2, 1, 2}, {1, 1, 1, 1}, {9, 3, 7, 3, 9, 0, 0, 12, 7}, {5, 4, 3, 2, 1, 0},
    };
    for (std::vector<int> list : cases) {
        std::vector<int> expected = sorted(list);
        expected.erase(std::unique(expected.begin(), expected.end()), expected.end());
        // Only the set of values is checked after compressing, not their order.
        hash.compressIndices(list);
        EXPECT_EQ(sorted(list), expected);
    }
}

TEST(MeshHash, QuickSortSortsARange)
{
    MeshHash hash;
    std::vector<int> list = {8, 6, 7, 5, 3, 0, 9, 2, 2, 1};
    // The range is inclusive at both ends. Only indices 2 to 7 are sorted, and the first two and
    // last two entries stay where they were.
    hash.quickSort(list, 2, 7); // 7 5 3 0 9 2
    EXPECT_EQ(list, (std::vector<int>{8, 6, 0, 2, 3, 5, 7, 9, 2, 1}));
}

} // namespace
