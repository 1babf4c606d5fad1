// Every level under Content/Levels/ loads headless, every file and sound event
// it names exists, every loose object knocks with a sound of its own material,
// and the levels lead from one to the next through the house.
#include "levels/AdvancedPhysicsObject.h"
#include "levels/SceneTreeIterator.h"
#include "levels/SoundObject.h"
#include "levels/VideoObject.h"
#include "screens/Screen_Object.h"
#include "LevelFixture.h"
#include "shell/audio/EventProject.h"
#include "triggers/TriggerInfo.h"
#include "triggers/TriggerObject.h"

#include <dirent.h>
#include <fstream>
#include <set>
#include <sstream>
#include <vector>

using namespace irr;
using namespace leveltest;

namespace {

void findLevels(const std::string& dir, const std::string& rel, std::vector<std::string>& out)
{
    DIR* d = ::opendir(dir.c_str());
    if (!d)
        return;
    while (dirent* e = ::readdir(d)) {
        std::string name = e->d_name;
        if (name == "." || name == "..")
            continue;
        if (e->d_type == DT_DIR)
            findLevels(dir + "/" + name, rel + name + "/", out);
        else if (name.size() > 4 && name.compare(name.size() - 4, 4, ".irr") == 0)
            out.push_back(rel + name);
    }
    ::closedir(d);
}

// The sound events of the game's event project, with the media files they play.
struct Project {
    tideaudio::ProjectDesc desc;
    bool load()
    {
        std::ifstream in(testutil::buildFolder() + "/Content/Audio/Tidesound.fev");
        std::stringstream text;
        text << in.rdbuf();
        std::string error;
        return in && tideaudio::parseProject(text.str(), "Tidesound.fev", desc, error);
    }
    const tideaudio::EventDesc* find(const core::stringc& path) const
    {
        for (const tideaudio::EventDesc& e : desc.events)
            if (path == e.path.c_str())
                return &e;
        return nullptr;
    }
};

// A level's next level: empty ends the game, "lost" loses it, the title menu is a screen.
bool isLevelFile(const core::stringc& next)
{
    return !next.empty() && next != "lost" && !next.equals_ignore_case("Content/Levels/MainMenu.irr");
}

class ContentTest : public LevelTest {
protected:
    void SetUp() override
    {
        LevelTest::SetUp();
        ASSERT_TRUE(Game::enterWorkFolder(device->getFileSystem(), true));
        ASSERT_TRUE(project.load());
    }
    void expectFile(const core::stringc& name, const std::string& what)
    {
        EXPECT_TRUE(device->getFileSystem()->existFile(name)) << what << " names a missing file: " << name.c_str();
    }
    void expectTextures(scene::ISceneNode* node, const std::string& what)
    {
        for (u32 m = 0; m < node->getMaterialCount(); ++m)
            EXPECT_NE(node->getMaterial(m).getTexture(0), nullptr) << what;
    }
    // The event exists and every sound it plays is in the media folder.
    void expectEvent(const core::stringc& path, const std::string& what)
    {
        const tideaudio::EventDesc* e = project.find(path);
        EXPECT_NE(e, nullptr) << what << " names a missing sound event: " << path.c_str();
        if (!e)
            return;
        for (const std::string& sound : e->sounds)
            expectFile(("Content/Audio/" + sound).c_str(), path.c_str());
        for (const tideaudio::LayerDesc& layer : e->layers)
            expectFile(("Content/Audio/" + layer.file).c_str(), path.c_str());
    }
    Project project;
};

TEST_F(ContentTest, EveryLevelLoadsAndNamesOnlyExistingFiles)
{
    std::vector<std::string> levels;
    findLevels(testutil::buildFolder() + "/Content/Levels", "Content/Levels/", levels);
    ASSERT_FALSE(levels.empty());
    bool sawTutorial = false, sawMenu = false;
    for (const std::string& level : levels) {
        SCOPED_TRACE(level);
        sawTutorial |= level == "Content/Levels/L0Tutorial.irr";
        sawMenu |= level == "Content/Levels/MainMenu.irr";
        game.m_levelManager->unloadLevel(true);
        testutil::LogCatcher log(device);
        ASSERT_TRUE(smgr->loadScene(level.c_str(), nullptr));
        for (const std::string& line : log.lines)
            EXPECT_TRUE(line.find("Could not") == std::string::npos && line.find("rror") == std::string::npos &&
                        line.find("not found") == std::string::npos)
                << line;
        int physicsObjects = 0;
        std::set<std::string> clips, clipsAskedFor;
        for (SceneTreeIterator it; !it.End(); it.Next()) {
            scene::ISceneNode* n = *it.m_current;
            const std::string what = n->getName();
            if (auto* p = dynamic_cast<PhysicsObject*>(n)) {
                ++physicsObjects;
                if (!p->m_meshFileName.empty()) {
                    expectFile(p->m_meshFileName, what);
                    ASSERT_NE(p->m_meshNode, nullptr) << what;
                    for (u32 m = 0; m < p->m_meshNode->getMaterialCount(); ++m)
                        EXPECT_NE(p->m_meshNode->getMaterial(m).getTexture(0), nullptr) << what;
                }
                if (!p->m_colMeshFileName.empty())
                    expectFile(p->m_colMeshFileName, what);
                EXPECT_GE(p->m_bodyDesc->m_boundType, 0) << what;
                EXPECT_GE(p->m_soundMaterial, 0) << what;
                if (!p->m_soundColEvent.empty())
                    expectEvent(p->m_soundColEvent, what);
                // Whatever moves knocks: a collision sound, chosen by a known material.
                if (!p->isStatic() && p->m_bodyDesc->m_boundType != PhysicsObject::BOUND_NONE) {
                    EXPECT_FALSE(p->m_soundColEvent.empty()) << what << " moves without a collision sound";
                    EXPECT_NE(p->m_actor, nullptr) << what << " has no body";
                }
            } else if (auto* s = dynamic_cast<SubLevelObject*>(n)) {
                expectFile(s->m_subLevelFileName, what);
                EXPECT_FALSE(s->getChildren().empty()) << what;
            } else if (auto* t = dynamic_cast<TriggerObject*>(n)) {
                if (t->m_eventKind == TRIGGER_END_POPUP_SCREEN)
                    expectFile(t->m_popupScreen, what);
                if (t->m_eventKind == TRIGGER_END_END_LEVEL) {
                    auto* end = static_cast<EndLevelInfo*>(t->m_eventInfo);
                    if (isLevelFile(end->m_nextLevel))
                        expectFile(end->m_nextLevel, what);
                    if (!end->m_newCutScene.empty())
                        expectFile(end->m_newCutScene, what);
                }
            } else if (auto* b = dynamic_cast<Screen_Object*>(n)) {
                expectFile(b->m_meshFileName, what);
                ASSERT_NE(b->m_meshNode, nullptr) << what;
                expectTextures(b->m_meshNode, what);
                if (b->m_buttonType == BUTTON_CREDITS)
                    clipsAskedFor.insert(b->m_clipName.c_str());
            } else if (n->getType() == scene::ESNT_MESH) {
                ASSERT_NE(static_cast<scene::IMeshSceneNode*>(n)->getMesh(), nullptr) << what;
                expectTextures(n, what);
            } else if (auto* info = dynamic_cast<LevelInfo*>(n)) {
                if (isLevelFile(info->m_nextLevel))
                    expectFile(info->m_nextLevel, what);
                if (!info->m_videoFileName.empty())
                    expectFile(info->m_videoFileName, what);
            } else if (auto* sound = dynamic_cast<SoundObject*>(n)) {
                expectEvent(sound->m_eventName, what);
            } else if (auto* video = dynamic_cast<VideoObject*>(n)) {
                expectFile(video->m_videoFileName, what);
                clips.insert(video->m_videoClipName.c_str());
            }
        }
        EXPECT_GT(physicsObjects, 0);
        for (const std::string& clip : clipsAskedFor)
            EXPECT_EQ(clips.count(clip), 1u) << "no video of the level plays the clip " << clip;
    }
    EXPECT_TRUE(sawTutorial);
    EXPECT_TRUE(sawMenu);
}

TEST(ContentCopy, WritingIntoACopyOfTheContentLeavesTheBuiltContentAlone)
{
    // Tests change levels in their own copy; the build's files serve every other test.
    testutil::TempFolder copy;
    ASSERT_TRUE(copy.addBuiltContent());
    const std::string level = "Content/Levels/L0Tutorial.irr";
    const std::string built = testutil::TempFolder::readFile(testutil::buildFolder() + "/" + level);
    ASSERT_FALSE(built.empty());
    copy.write(level, "<irr_scene></irr_scene>");
    EXPECT_EQ(copy.read(level), "<irr_scene></irr_scene>");
    EXPECT_EQ(testutil::TempFolder::readFile(testutil::buildFolder() + "/" + level), built);
}

}
