// The level info node's attributes and the sub-level holder.
#include "LevelFixture.h"

using namespace irr;
using namespace leveltest;

namespace {

struct ObjectiveCase {
    const char* label;
    int count;
    std::vector<std::pair<std::string, std::string>> keys;
    // Expected (name, description) per objective.
    std::vector<std::pair<std::string, std::string>> expected;
};

class LevelInfoTest : public LevelTest {
protected:
    LevelInfo* makeInfo(scene::ISceneNode* parent = nullptr)
    {
        // The constructor hooks the node under the given parent, or the scene root when none is
        // given. The drop right after it gives up the creator's reference, so the node lives as
        // long as its parent holds it and no test has to release it.
        LevelInfo* info = new LevelInfo(parent ? parent : smgr->getRootSceneNode(), smgr, -1);
        info->drop();
        return info;
    }
};

// Objective key names spell their position as a word. With count 3, ObjectiveOneName lands in slot
// 0 and DescriptionThree in slot 2. Slot 1 and every field no key names come back as empty
// strings. A count of zero or below makes no objectives, even when keys are present.
TEST_F(LevelInfoTest, ObjectivesComeFromTheirPositionInTheFile)
{
    const ObjectiveCase cases[] = {
        {"sparse", 3, {{"ObjectiveOneName", "Eat"}, {"DescriptionThree", "Hide"}},
         {{"Eat", ""}, {"", ""}, {"", "Hide"}}},
        {"twelve", 12, {{"ObjectiveTenName", "Ten"}, {"DescriptionTen", "Last keyed"}},
         {{"", ""}, {"", ""}, {"", ""}, {"", ""}, {"", ""}, {"", ""}, {"", ""}, {"", ""}, {"", ""},
          {"Ten", "Last keyed"}, {"", ""}, {"", ""}}},
        {"none", 0, {{"ObjectiveOneName", "Unused"}}, {}},
        {"negative", -2, {}, {}},
    };
    {
        // A broken count is cut, not allocated.
        testutil::LogCatcher log(device);
        io::IAttributes* in = newAttributes();
        // Two billion is far past the cap. The reader keeps LevelInfo::MaxObjectives entries and
        // logs the cut instead of allocating that many.
        in->addInt("NumberOfObjectives", 2000000000);
        LevelInfo* info = makeInfo();
        info->deserializeAttributes(in);
        in->drop();
        EXPECT_EQ(info->m_objectives.size(), u32(LevelInfo::MaxObjectives));
        EXPECT_TRUE(log.contains("Too many level objectives"));
    }
    for (const ObjectiveCase& c : cases) {
        SCOPED_TRACE(c.label);
        io::IAttributes* in = newAttributes();
        in->addInt("NumberOfObjectives", c.count);
        for (auto& k : c.keys)
            in->addString(k.first.c_str(), k.second.c_str());
        // An unrelated key sits beside the objective keys and must not change the result.
        in->addString("SomethingElse", "ignored");
        LevelInfo* info = makeInfo();
        info->deserializeAttributes(in);
        in->drop();
        // This is an ASSERT rather than an EXPECT because the loop below indexes c.expected by
        // position and would read past its end if the sizes differed.
        ASSERT_EQ(info->m_objectives.size(), c.expected.size());
        int i = 0;
        for (auto it = info->m_objectives.begin(); it != info->m_objectives.end(); ++it, ++i) {
            // m_number is the zero-based position in the list, not a value read from the file.
            EXPECT_EQ((*it)->m_number, i);
            EXPECT_STREQ((*it)->m_name.c_str(), c.expected[i].first.c_str());
            EXPECT_STREQ((*it)->m_description.c_str(), c.expected[i].second.c_str());
        }
    }
}

TEST_F(LevelInfoTest, WrittenAndReadBackKeepsEverything)
{
    LevelInfo* info = makeInfo();
    io::IAttributes* in = newAttributes();
    // Eleven objectives go past the last number spelled as a word (Ten), so only ten name and
    // description pairs can be keyed.
    in->addInt("NumberOfObjectives", 11);
    in->addString("ObjectiveOneName", "First");
    in->addString("DescriptionTwo", "Second's text");
    // Only major objectives 1 and 3 are given; 0 and 2 keep the default of -1. Checks below expect
    // -1 to be left out on write, and 0 to be written like any other value.
    in->addInt("MajorObjective1", 1);
    in->addInt("MajorObjective3", 0);
    in->addVector3d("ShadowLightPosition", core::vector3df(1, 2, 3));
    in->addString("NextLevelFilePath", "Content/Levels/L1Kitchen.irr");
    in->addString("VideoFileName", "Content/Videos/Intro.ogg");
    info->deserializeAttributes(in);
    in->drop();

    io::IAttributes* out = newAttributes();
    info->serializeAttributes(out);
    EXPECT_FALSE(out->existsAttribute("MajorObjective0")) << "-1 is not written";
    EXPECT_FALSE(out->existsAttribute("MajorObjective2"));
    EXPECT_EQ(out->getAttributeAsInt("MajorObjective3"), 0);
    // VideoClipName was never read in, yet it is written out with its default text.
    EXPECT_STREQ(out->getAttributeAsString("VideoClipName").c_str(), "Input a Unique Name");
    // Eleven objectives: eleven numbers, ten name and description pairs.
    int numbers = 0;
    // The name ObjectiveNumber repeats once per objective. A lookup by name would see only one of
    // them, so every attribute is walked and matched.
    for (u32 i = 0; i < out->getAttributeCount(); ++i)
        if (core::stringc(out->getAttributeName(s32(i))) == "ObjectiveNumber")
            ++numbers;
    EXPECT_EQ(numbers, 11);

    LevelInfo* back = makeInfo();
    back->deserializeAttributes(out);
    out->drop();
    ASSERT_EQ(back->m_objectives.size(), 11u);
    EXPECT_STREQ((*back->m_objectives.begin())->m_name.c_str(), "First");
    // Pre-incrementing begin() steps to the second objective, which holds the DescriptionTwo text.
    EXPECT_STREQ((*++back->m_objectives.begin())->m_description.c_str(), "Second's text");
    EXPECT_EQ(back->m_majorObjectives[0], -1);
    EXPECT_EQ(back->m_majorObjectives[1], 1);
    EXPECT_EQ(back->m_majorObjectives[3], 0);
    EXPECT_EQ(back->m_shadowLightPosition, core::vector3df(1, 2, 3));
    // No ShadowLightTarget was read, so the target written and read back is the zero vector.
    EXPECT_EQ(back->m_shadowLightTarget, core::vector3df(0, 0, 0));
    EXPECT_STREQ(back->m_nextLevel.c_str(), "Content/Levels/L1Kitchen.irr");
    EXPECT_STREQ(back->m_videoFileName.c_str(), "Content/Videos/Intro.ogg");

    // Reading the list again does not double the objectives.
    io::IAttributes* again = newAttributes();
    // This list has no NumberOfObjectives. Reading it leaves the eleven objectives already held as
    // they are, neither cleared nor added again.
    again->addString("NextLevelFilePath", "x.irr");
    back->deserializeAttributes(again);
    again->drop();
    EXPECT_EQ(back->m_objectives.size(), 11u);
}

TEST_F(LevelInfoTest, OnlyTheOneUnderTheRootIsTheLevels)
{
    // Two LevelInfo nodes sit directly under the root, "first" then "second". A third, "inner", is
    // nested under an empty node. The manager keeps "second", the later of the two under the root,
    // and ignores the nested one.
    std::string path = writeScene("info.irr", node("LevelInfo", baseBlock("first")) +
                                                  node("empty", baseBlock("box"), node("LevelInfo", baseBlock("inner"))) +
                                                  node("LevelInfo", baseBlock("second")));
    ASSERT_TRUE(load(path));
    ASSERT_NE(game.m_levelManager->m_levelInfo, nullptr);
    EXPECT_STREQ(game.m_levelManager->m_levelInfo->getName(), "second");

    LevelInfo* info = game.m_levelManager->m_levelInfo;
    // The level info node has no materials, so it draws nothing.
    EXPECT_EQ(info->getMaterialCount(), 0u);
    EXPECT_EQ(info->getType(), LEVEL_INFO_ID);
}

// ---------------------------------------------------------------- sub-levels

class SubLevelTest : public LevelTest {
protected:
    // Builds a SubLevelObject node with id 9, rotation 0,90,0 and scale 2,2,2 at the given
    // position. It adds the SubLevelFileName attribute, then any extra attribute lines.
    std::string holder(const std::string& name, const std::string& file, const std::string& extra = "",
                       const std::string& pos = "0, 0, 0")
    {
        return node("SubLevelObject", baseBlock(name, 9, pos, "0, 90, 0", "2, 2, 2") +
                                          "<string name=\"SubLevelFileName\" value=\"" + file + "\" />\n" + extra);
    }
};

TEST_F(SubLevelTest, LoadsItsFileUnderItselfAndKeepsItsOwnAttributes)
{
    std::string inner = writeScene("inner.irr", node("empty", baseBlock("chair", 1, "1, 0, 0")) +
                                                    node("empty", baseBlock("lamp", 2)));
    // The holder stands at 10,0,0, while the inner file's chair sits at 1,0,0.
    std::string outer = writeScene("outer.irr", holder("holder", inner, "", "10, 0, 0"));
    ASSERT_TRUE(load(outer));
    auto* h = dynamic_cast<SubLevelObject*>(smgr->getSceneNodeFromName("holder"));
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(h->getPosition(), core::vector3df(10, 0, 0));
    EXPECT_EQ(h->getScale(), core::vector3df(2, 2, 2));
    EXPECT_EQ(h->getID(), 9);
    EXPECT_STREQ(h->getName(), "holder");
    ASSERT_EQ(h->getChildren().size(), 2u);
    for (scene::ISceneNode* child : h->getChildren())
        EXPECT_TRUE(child->isDebugObject());
    scene::ISceneNode* chair = smgr->getSceneNodeFromName("chair");
    ASSERT_NE(chair, nullptr);
    chair->updateAbsolutePosition();
    // Worked pose: the chair's local (1,0,0) is scaled by 2 to (2,0,0). The 90 degree turn about Y
    // takes that to (0,0,-2), and the holder's (10,0,0) moves it to (10,0,-2).
    EXPECT_TRUE(chair->getAbsolutePosition().equals(core::vector3df(10, 0, -2), 0.001f))
        << "the loaded nodes follow the holder's pose";

    // Written back: the holder is there, what it loaded is not, and it loads again.
    std::string saved = folder.file("saved.irr");
    ASSERT_TRUE(smgr->saveScene(saved.c_str()));
    std::string text;
    // Skipping the zero bytes turns the ASCII names back into plain text that find can search.
    for (char ch : folder.read("saved.irr"))
        if (ch != 0) // written as UTF-32
            text += ch;
    ASSERT_NE(text.find("holder"), std::string::npos);
    EXPECT_EQ(text.find("chair"), std::string::npos);
    smgr->clear();
    // Reloading the saved file lets the holder read its SubLevelFileName again and reload the two
    // inner nodes. The holder is not inactive by default.
    ASSERT_TRUE(load(saved));
    h = dynamic_cast<SubLevelObject*>(smgr->getSceneNodeFromName("holder"));
    ASSERT_NE(h, nullptr);
    EXPECT_FALSE(h->m_isInactive);
    EXPECT_STREQ(h->m_subLevelFileName.c_str(), inner.c_str());
    EXPECT_EQ(h->getChildren().size(), 2u);
}

TEST_F(SubLevelTest, InactiveHoldersLoadNothing)
{
    std::string inner = writeScene("inner.irr", node("empty", baseBlock("chair")));
    // Both spellings of IsInactive are tried, and each is expected to give an inactive holder that
    // loads nothing and writes IsInactive back as true.
    for (const char* value : {"true", "false"}) {
        SCOPED_TRACE(value);
        // Clearing first removes the previous round's holder, so the name lookup finds the one
        // just loaded.
        smgr->clear();
        std::string outer = writeScene(
            "outer.irr", holder("holder", inner, std::string("<bool name=\"IsInactive\" value=\"") + value + "\" />\n"));
        ASSERT_TRUE(load(outer));
        auto* h = dynamic_cast<SubLevelObject*>(smgr->getSceneNodeFromName("holder"));
        ASSERT_NE(h, nullptr);
        EXPECT_TRUE(h->m_isInactive);
        EXPECT_TRUE(h->getChildren().empty());
        io::IAttributes* out = newAttributes();
        h->serializeAttributes(out);
        EXPECT_TRUE(out->getAttributeAsBool("IsInactive"));
        out->drop();
    }
}

// Outer holds middle, and middle holds leaf. Finding leafnode shows a holder loaded from a
// sub-level loads its own file in turn.
TEST_F(SubLevelTest, SameNameTwiceLoadsOnceAndNestedSubLevelsLoad)
{
    std::string leaf = writeScene("leaf.irr", node("empty", baseBlock("leafnode")));
    std::string middle = writeScene("middle.irr", holder("inner holder", leaf));
    std::string outer = writeScene("outer.irr", holder("holder", middle));
    ASSERT_TRUE(load(outer));
    EXPECT_NE(smgr->getSceneNodeFromName("leafnode"), nullptr);
    auto* h = dynamic_cast<SubLevelObject*>(smgr->getSceneNodeFromName("holder"));
    ASSERT_NE(h, nullptr);
    // The holder's one child, "inner holder", is remembered so its identity can be compared after
    // the reread.
    scene::ISceneNode* first = *h->getChildren().begin();
    io::IAttributes* again = newAttributes();
    h->serializeAttributes(again);
    // Feeding the holder its own serialized attributes leaves SubLevelFileName unchanged. It must
    // keep the same single child and not load a second copy.
    h->deserializeAttributes(again);
    again->drop();
    ASSERT_EQ(h->getChildren().size(), 1u);
    EXPECT_EQ(*h->getChildren().begin(), first) << "an unchanged name loads nothing again";
}

TEST_F(SubLevelTest, ACycleIsRefused)
{
    // Both paths are computed before either file is written, so each file can name the other.
    std::string a = folder.file("a.irr");
    std::string b = folder.file("b.irr");
    writeScene("a.irr", holder("in a", b));
    writeScene("b.irr", holder("in b", a) + node("empty", baseBlock("b content")));
    testutil::LogCatcher log(device);
    ASSERT_TRUE(load(a));
    // a loads b, b's holder would load a again: refused.
    auto* inB = dynamic_cast<SubLevelObject*>(smgr->getSceneNodeFromName("in b"));
    ASSERT_NE(inB, nullptr);
    EXPECT_TRUE(inB->getChildren().empty());
    // Only the holder that would close the cycle stays empty; b's other content still loads.
    EXPECT_NE(smgr->getSceneNodeFromName("b content"), nullptr);
    EXPECT_TRUE(log.contains("already being loaded"));
}

TEST_F(SubLevelTest, AMissingFileLeavesTheHolderEmpty)
{
    // A file name that does not exist still lets the level load, with the holder left childless.
    std::string outer = writeScene("outer.irr", holder("holder", folder.file("missing.irr")));
    ASSERT_TRUE(load(outer));
    auto* h = smgr->getSceneNodeFromName("holder");
    ASSERT_NE(h, nullptr);
    EXPECT_TRUE(h->getChildren().empty());
}

}
