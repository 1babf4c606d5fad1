// The four major objectives: lookup by index and by name.
#include "triggers/ObjectiveManager.h"

#include <gtest/gtest.h>

// Indices 0 to 3 map to objectives in list order, all starting incomplete. Index 4 and index -1
// both return nullptr.
TEST(ObjectiveManager, HoldsTheFourObjectivesInIndexOrder)
{
    ObjectiveManager m;
    ASSERT_NE(nullptr, m.m_objectives);
    ASSERT_EQ(4u, m.m_objectives->size());
    const char* names[] = {"Banana", "Suit", "Doll", "Dining"};
    int i = 0;
    for (auto it = m.m_objectives->begin(); it != m.m_objectives->end(); ++it, ++i) {
        EXPECT_EQ(i, (*it)->m_index);
        EXPECT_STREQ(names[i], (*it)->m_name.c_str());
        EXPECT_FALSE((*it)->m_complete);
        EXPECT_EQ(*it, m.getMajorObjective(i));
    }
    EXPECT_EQ(nullptr, m.getMajorObjective(4));
    EXPECT_EQ(nullptr, m.getMajorObjective(-1));
}

// A case-insensitive whole-name match: "banana" and "DINING" match, while prefixes, longer names
// and empty text do not. Completing one objective leaves the other three open.
TEST(ObjectiveManager, NamesMatchIgnoringCase)
{
    ObjectiveManager m;
    EXPECT_TRUE(m.completeByName("banana"));
    EXPECT_TRUE(m.getMajorObjective(0)->m_complete);
    EXPECT_EQ(m.getMajorObjective(3), m.findByName("DINING"));
    for (const char* other : {"Banan", "Bananas", "", "0"}) {
        EXPECT_EQ(nullptr, m.findByName(other)) << other;
        EXPECT_FALSE(m.completeByName(other)) << other;
    }
    for (int i = 1; i < 4; ++i)
        EXPECT_FALSE(m.getMajorObjective(i)->m_complete);

    // A fresh manager (a restart of the game) starts over.
    m.init();
    EXPECT_FALSE(m.getMajorObjective(0)->m_complete);
    EXPECT_EQ(4u, m.m_objectives->size());
}
