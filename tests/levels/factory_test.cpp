// The node factory's tables and the scene tree queries.
#include "levels/SceneTreeIterator.h"
#include "LevelFixture.h"

#include <vector>

using namespace irr;
using namespace leveltest;

namespace {

class FactoryTest : public LevelTest {
protected:
    // Walks the registered factories from the last one down and returns the first that is an
    // ObjectFactory, so the latest registered wins; nullptr when none is registered.
    ObjectFactory* factory()
    {
        for (u32 i = smgr->getRegisteredSceneNodeFactoryCount(); i-- > 0;)
            if (auto* f = dynamic_cast<ObjectFactory*>(smgr->getSceneNodeFactory(i)))
                return f;
        return nullptr;
    }
};

TEST_F(FactoryTest, CodesPackTheFirstCharacterInTheLowestByte)
{
    // The first character sits in bits 0 to 7 and the fourth in bits 24 to 31; the MAKE_IRR_ID
    // lines check that the macro packs in that same order.
    EXPECT_EQ(u32(PLAYER_OBJECT_ID), u32('p') | u32('l') << 8 | u32('r') << 16 | u32('1') << 24);
    EXPECT_EQ(u32(PHYSICS_OBJECT_ID), u32(MAKE_IRR_ID('p', 'h', 's', 'x')));
    EXPECT_EQ(u32(VIDEO_OBJECT_ID), u32(MAKE_IRR_ID('v', 'i', 'd', 'o')));
}

// The thirteen names come in a fixed order, and each index must round-trip name to type, and type
// back to name through the type overload.
TEST_F(FactoryTest, TableRoundTripsEveryIndex)
{
    ObjectFactory* f = factory();
    ASSERT_NE(f, nullptr);
    ASSERT_EQ(f->getCreatableSceneNodeTypeCount(), 13u);
    const char* expected[] = {"PhysicsObject", "AdvancedPhysicsObject", "PlayerObject", "VideoObject",
                              "LevelInfo",     "SubLevelObject",        "TriggerObject", "ParticleObject",
                              "SoundObject",   "WayPointObject",        "PathAgent",     "ScreenObject",
                              "ScreenInfo"};
    for (u32 i = 0; i < 13; ++i) {
        SCOPED_TRACE(i);
        const char* name = f->getCreateableSceneNodeTypeName(i);
        ASSERT_NE(name, nullptr);
        EXPECT_STREQ(name, expected[i]);
        EXPECT_EQ(ObjectFactory::getTypeFromName(name), f->getCreateableSceneNodeType(i));
        EXPECT_STREQ(f->getCreateableSceneNodeTypeName(f->getCreateableSceneNodeType(i)), name);
    }
    // Index 13 is one past the end, so it yields ESNT_UNKNOWN; the 13u literal picks the index
    // overload rather than the enumeration one, and that overload yields null.
    EXPECT_EQ(f->getCreateableSceneNodeType(13), scene::ESNT_UNKNOWN);
    EXPECT_EQ(f->getCreateableSceneNodeTypeName(13u), nullptr);
}

// Only an exact, case-sensitive match counts: wrong case, a trailing space, an empty string or
// null all give ESNT_UNKNOWN.
TEST_F(FactoryTest, NamesCompareWithCaseAndUnknownNamesAreUnknown)
{
    EXPECT_EQ(ObjectFactory::getTypeFromName("physicsobject"), scene::ESNT_UNKNOWN);
    EXPECT_EQ(ObjectFactory::getTypeFromName("PhysicsObject "), scene::ESNT_UNKNOWN);
    EXPECT_EQ(ObjectFactory::getTypeFromName(""), scene::ESNT_UNKNOWN);
    EXPECT_EQ(ObjectFactory::getTypeFromName(nullptr), scene::ESNT_UNKNOWN);
    EXPECT_EQ(ObjectFactory::getTypeFromName("WayPointObject"), WAY_POINT_CODE);
}

// Engine type codes fall through to the engine factory's names.
TEST_F(FactoryTest, EngineCodesAreNamedByTheEngineFactory)
{
    ObjectFactory* f = factory();
    ASSERT_NE(f, nullptr);
    EXPECT_STREQ(f->getCreateableSceneNodeTypeName(scene::ESNT_ANIMATED_MESH), "animatedMesh");
    EXPECT_STREQ(f->getCreateableSceneNodeTypeName(scene::ESNT_EMPTY), "empty");
}

// WayPointObject and PathAgent appear in the table, yet creating them returns null and leaves the
// root without children.
TEST_F(FactoryTest, CreatesUnderTheGivenParentOrTheRoot)
{
    ObjectFactory* f = factory();
    scene::ISceneNode* root = smgr->getRootSceneNode();
    EXPECT_EQ(f->addSceneNode("WayPointObject", root), nullptr);
    EXPECT_EQ(f->addSceneNode("PathAgent", root), nullptr);
    EXPECT_TRUE(root->getChildren().empty());

    struct Case {
        const char* name;
        scene::ESCENE_NODE_TYPE code;
    } cases[] = {{"PhysicsObject", PHYSICS_OBJECT_ID},
                 {"LevelInfo", LEVEL_INFO_ID},
                 {"SubLevelObject", SUB_LEVEL_OBJECT_ID},
                 {"ScreenObject", SCREEN_OBJECT_ID},
                 {"ScreenInfo", SCREEN_INFO_ID}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A null parent puts the node under the root; it starts with id -1 and one reference, held
        // by its parent.
        scene::ISceneNode* n = f->addSceneNode(c.name, nullptr);
        ASSERT_NE(n, nullptr);
        EXPECT_EQ(n->getType(), c.code);
        EXPECT_EQ(n->getParent(), root);
        EXPECT_EQ(n->getID(), -1);
        EXPECT_EQ(n->getReferenceCount(), 1) << "the parent holds the only reference";
        // The same factory also builds a node from its type code, under a given game node.
        scene::ISceneNode* child = f->addSceneNode(c.code, n);
        ASSERT_NE(child, nullptr);
        EXPECT_EQ(child->getParent(), n);
    }
}

// A node the factory does not build drops its whole subtree, so "lost" never appears; a game node
// nested inside an engine "empty" node is still built under it.
TEST_F(FactoryTest, SceneFilesBuildGameNodesAndSkipUnbuiltOnes)
{
    std::string path = writeScene(
        "types.irr", node("LevelInfo", baseBlock("info", 3)) + node("WayPointObject", baseBlock("wp"),
                                                                    node("LevelInfo", baseBlock("lost"))) +
                         node("empty", baseBlock("plain", 4), node("SubLevelObject", baseBlock("holder", 5))));
    ASSERT_TRUE(load(path));
    EXPECT_NE(smgr->getSceneNodeFromName("info"), nullptr);
    EXPECT_EQ(smgr->getSceneNodeFromName("info")->getType(), LEVEL_INFO_ID);
    EXPECT_EQ(smgr->getSceneNodeFromName("wp"), nullptr);
    EXPECT_EQ(smgr->getSceneNodeFromName("lost"), nullptr) << "what is inside a skipped node goes with it";
    scene::ISceneNode* holder = smgr->getSceneNodeFromName("holder");
    ASSERT_NE(holder, nullptr);
    EXPECT_EQ(holder->getType(), SUB_LEVEL_OBJECT_ID);
    EXPECT_EQ(holder->getParent()->getType(), scene::ESNT_EMPTY);
}

// The serializer attaches no user data, and OnCreateNode on the root must return without doing
// anything when no sound manager exists.
TEST_F(FactoryTest, SerializerStoresNoUserData)
{
    DataSerializer s;
    EXPECT_EQ(s.createUserData(smgr->getRootSceneNode()), nullptr);
    s.OnCreateNode(smgr->getRootSceneNode()); // no sound manager here: nothing to do
}

// ---------------------------------------------------------------- scene tree queries

// A fixture scene:
//   root
//   +- A (physics, id 5, "Alpha")
//   |  +- A1 (level info, id 5)       -- a deeper node of another type
//   |  +- A2 (physics, id 7, "Deep")
//   |     +- A21 (physics, id 7)      -- same id and type, deeper
//   +- B (physics, id 7, "alpha")
//   +- C (empty, id 5, "")
class SceneTreeTest : public LevelTest {
protected:
    // Creation order fixes sibling order, and with it the order in which the iterator visits
    // nodes.
    void SetUp() override
    {
        LevelTest::SetUp();
        scene::ISceneNode* root = smgr->getRootSceneNode();
        a = make<PhysicsObject>(root, 5, "Alpha");
        a1 = make<LevelInfo>(a, 5, "A1");
        a2 = make<PhysicsObject>(a, 7, "Deep");
        a21 = make<PhysicsObject>(a2, 7, "A21");
        b = make<PhysicsObject>(root, 7, "alpha");
        c = smgr->addEmptySceneNode(root, 5);
    }
    // Drops the creation reference once the node is attached, so the parent owns it and the
    // returned pointer stays valid only while the node is in the tree.
    template <class T> scene::ISceneNode* make(scene::ISceneNode* parent, int id, const char* name)
    {
        T* n = new T(parent, smgr, id);
        n->setName(name);
        n->drop();
        return n;
    }
    scene::ISceneNode *a, *a1, *a2, *a21, *b, *c;
};

// The walk is post-order: each node comes after its children, siblings come in insertion order,
// and the root comes last.
TEST_F(SceneTreeTest, WalksChildrenFirstAndTheRootLast)
{
    std::vector<scene::ISceneNode*> seen;
    for (SceneTreeIterator it; !it.End(); it.Next())
        seen.push_back(*it.m_current);
    std::vector<scene::ISceneNode*> expected = {a1, a21, a2, a, b, c, smgr->getRootSceneNode()};
    EXPECT_EQ(seen, expected);
}

// FindByIDType returns the first match in that post-order walk, so id 7 finds A21 before A2 or B.
// FindByID instead searches parents first. A miss logs "Could not find ID object: " followed by
// the id.
TEST_F(SceneTreeTest, FindsByIdTypeAndName)
{
    testutil::LogCatcher log(device);
    EXPECT_EQ(SceneTreeIterator::FindByIDType(5, LEVEL_INFO_ID), a1);
    EXPECT_EQ(SceneTreeIterator::FindByIDType(5, PHYSICS_OBJECT_ID), a);
    EXPECT_EQ(SceneTreeIterator::FindByIDType(7, PHYSICS_OBJECT_ID), a21) << "deeper node of the first branch";
    EXPECT_EQ(SceneTreeIterator::FindByID(5), a) << "the engine's search: parents first";
    EXPECT_FALSE(log.contains("Could not find ID object"));

    EXPECT_EQ(SceneTreeIterator::FindByIDType(-12, PHYSICS_OBJECT_ID), nullptr);
    EXPECT_TRUE(log.contains("Could not find ID object: -12"));

    // With true the match is case-sensitive; with false, "ALPHA" matches A (named "Alpha"), the
    // first in the walk. The whole name must match, so "Alph" fails. C, which has no name, matches
    // "" before the root is reached.
    EXPECT_EQ(SceneTreeIterator::FindByName("alpha", true), b);
    EXPECT_EQ(SceneTreeIterator::FindByName("ALPHA", false), a);
    EXPECT_EQ(SceneTreeIterator::FindByName("", true), c);
    EXPECT_EQ(SceneTreeIterator::FindByName("Alph", false), nullptr);
}

// The iterator's set of nodes is fixed when it is built: a node added afterwards is skipped, and
// the count stays at the six fixture nodes plus the root.
TEST_F(SceneTreeTest, NodesAddedLaterAreNotVisited)
{
    SceneTreeIterator it;
    scene::ISceneNode* late = smgr->addEmptySceneNode();
    int count = 0;
    for (; !it.End(); it.Next()) {
        EXPECT_NE(*it.m_current, late);
        ++count;
    }
    EXPECT_EQ(count, 7);
}

// Holding only the root, the iterator starts on the root, not at its end, and a single Next
// reaches the end.
TEST_F(LevelTest, EmptySceneHoldsOnlyTheRoot)
{
    SceneTreeIterator it;
    ASSERT_FALSE(it.End());
    EXPECT_EQ(*it.m_current, smgr->getRootSceneNode());
    it.Next();
    EXPECT_TRUE(it.End());
}

}
