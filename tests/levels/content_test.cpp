// Every level under Content/Levels/ loads headless, every file and sound event
// it names exists, every loose object knocks with a sound of its own material,
// and the levels lead from one to the next through the house.
#include "levels/AdvancedPhysicsObject.h"
#include "levels/SceneTreeIterator.h"
#include "levels/SoundObject.h"
#include "levels/VideoObject.h"
#include "physics/CameraManager.h"
#include "screens/Screen_Pause.h"
#include "screens/Screen_Object.h"
#include "LevelFixture.h"
#include "shell/audio/EventProject.h"
#include "triggers/TriggerInfo.h"
#include "triggers/TriggerObject.h"

#include <cmath>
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

// A level loads in silence: the engine finds nothing in our files it does not
// know (a sub-level's file carries no scene attributes of its own), no banner
// is logged, and nothing is printed past the log.
TEST_F(ContentTest, EveryLevelLoadsWithoutAComplaintOrAStrayLine)
{
    std::vector<std::string> levels;
    findLevels(testutil::buildFolder() + "/Content/Levels", "Content/Levels/", levels);
    ASSERT_FALSE(levels.empty());
    for (const std::string& level : levels) {
        SCOPED_TRACE(level);
        game.m_levelManager->unloadLevel(true);
        testutil::LogCatcher log(device);
        ::testing::internal::CaptureStdout();
        const bool loaded = smgr->loadScene(level.c_str(), nullptr);
        const std::string printed = ::testing::internal::GetCapturedStdout();
        ASSERT_TRUE(loaded);
        EXPECT_EQ(printed, "") << "printed past the log";
        for (const std::string& line : log.lines) {
            EXPECT_EQ(line.find("unknown element"), std::string::npos) << line;
            EXPECT_FALSE(!line.empty() && line.find_first_not_of('-') == std::string::npos) << "a banner in the log";
        }
    }
}

// Indoors a rising view meets a ceiling, not the night over the walls: each
// room draws one on the walls' top over every place of its floor, with no face
// turned up (a camera over the walls sees into the room through it).
TEST_F(ContentTest, EveryRoomHasACeilingOverItsWholeFloor)
{
    const float WallsTop = 10.f;
    for (const char* level : {"Content/Levels/L0Tutorial.irr", "Content/Levels/L1Kitchen.irr",
                              "Content/Levels/L2LivingRoom.irr", "Content/Levels/L3KidsMain.irr",
                              "Content/Levels/L4DiningGL.irr", "Content/Levels/L4Finale.irr"}) {
        SCOPED_TRACE(level);
        game.m_levelManager->unloadLevel(true);
        ASSERT_TRUE(smgr->loadScene(level, nullptr));
        auto* ceiling = dynamic_cast<PhysicsObject*>(smgr->getSceneNodeFromName("Ceiling"));
        ASSERT_NE(ceiling, nullptr);
        ASSERT_NE(ceiling->m_meshNode, nullptr);
        ceiling->m_meshNode->updateAbsolutePosition();
        const core::aabbox3df over = ceiling->m_meshNode->getTransformedBoundingBox();
        EXPECT_NEAR(over.MinEdge.Y, WallsTop, 0.01f) << "on the walls' top";
        scene::IMesh* mesh = ceiling->m_meshNode->getMesh();
        ASSERT_NE(mesh, nullptr);
        for (u32 b = 0; b < mesh->getMeshBufferCount(); ++b) {
            scene::IMeshBuffer* buffer = mesh->getMeshBuffer(b);
            for (u32 v = 0; v < buffer->getVertexCount(); ++v)
                ASSERT_LT(buffer->getNormal(v).Y, 0.01f) << "nothing of it faces up, out of the room";
        }
        NxScene* scene = game.m_physicsManager->m_pScene;
        int places = 0, open = 0, unmet = 0;
        for (float x = -40.f; x <= 40.f; x += 1.5f)
            for (float z = -40.f; z <= 40.f; z += 1.5f) {
                NxRaycastHit down;
                // A place in the room: ground under it, below the walls' top.
                if (!scene->raycastClosestShape(NxRay(NxVec3(x, WallsTop - 0.5f, z), NxVec3(0, -1, 0)),
                                                NX_STATIC_SHAPES, down, 0xffffffff, 2.f * WallsTop) ||
                    down.worldImpact.y > WallsTop - 1.f || down.worldNormal.y < 0.7f)
                    continue;
                ++places;
                if ((x < over.MinEdge.X || x > over.MaxEdge.X || z < over.MinEdge.Z || z > over.MaxEdge.Z) && ++open <= 3)
                    ADD_FAILURE() << "open to the sky over (" << x << ", " << z << ")";
                // The camera's rays meet it, so a view rising behind a hand
                // held high stays under it.
                NxRaycastHit up;
                if ((!scene->raycastClosestShape(NxRay(NxVec3(x, WallsTop - 0.5f, z), NxVec3(0, 1, 0)),
                                                 NX_ALL_SHAPES, up, CameraManager::RayGroups, 1.f) ||
                     std::fabs(up.worldImpact.y - WallsTop) > 0.01f) &&
                    ++unmet <= 3)
                    ADD_FAILURE() << "a rising camera passes the ceiling over (" << x << ", " << z << ")";
            }
        EXPECT_GT(places, 100);
        EXPECT_EQ(open, 0) << "of " << places << " places";
        EXPECT_EQ(unmet, 0) << "of " << places << " places";
        // Nothing in the simulation meets it.
        ASSERT_NE(ceiling->m_actor, nullptr);
        EXPECT_TRUE(ceiling->m_actor->getShapes()[0]->getFlag(NX_SF_DISABLE_COLLISION));
    }
}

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
            } else if (auto* v = dynamic_cast<VideoObject*>(n)) {
                expectFile(v->m_videoFileName, what);
                clips.insert(v->m_videoClipName.c_str());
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
            }
        }
        EXPECT_GT(physicsObjects, 0);
        for (const std::string& clip : clipsAskedFor)
            EXPECT_EQ(clips.count(clip), 1u) << "no video of the level plays the clip " << clip;
    }
    EXPECT_TRUE(sawTutorial);
    EXPECT_TRUE(sawMenu);
}

TEST_F(ContentTest, TheEndSceneHasASpotForTheBodyAndTheCreditsClip)
{
    ASSERT_TRUE(smgr->loadScene(LevelManager::EndLevel, nullptr));
    LevelInfo* info = game.m_levelManager->m_levelInfo;
    ASSERT_NE(info, nullptr) << "the level info lies directly under the scene root";
    EXPECT_EQ(info->getParent(), smgr->getRootSceneNode());
    VideoObject* credits = nullptr;
    for (SceneTreeIterator it; !it.End(); it.Next())
        if (auto* v = dynamic_cast<VideoObject*>(*it.m_current))
            if (v->m_videoClipName == "EndCredits")
                credits = v;
    ASSERT_NE(credits, nullptr);
    // The credits end when the clip does: it must neither loop nor wait to be started.
    EXPECT_FALSE(credits->m_loop);
    EXPECT_TRUE(credits->m_startOnLoad);
    EXPECT_EQ(credits->m_videoType, VIDEO_IN_3D_SPACE) << "the end scene stays in view";
    // Something to stand on below the body's spot.
    NxRay down(ToNxVec3(info->getAbsolutePosition()), NxVec3(0, -1, 0));
    NxRaycastHit hit;
    EXPECT_NE(game.m_physicsManager->m_pScene->raycastClosestShape(down, NX_STATIC_SHAPES, hit), nullptr);
}

TEST_F(ContentTest, EveryNotebookPictureIsThere)
{
    game.m_screenWidth = 1024;
    game.m_screenHeight = 768;
    Game::computeLayout(1024, 768, game.m_aspectRatio, game.m_layoutLeft, game.m_layoutWidth);
    testutil::LogCatcher log(device);
    {
        // The notebook loads its pictures, its pages' and the options widgets' when it is made.
        Screen_Pause notebook;
        for (const std::string& line : log.lines)
            EXPECT_EQ(line.find("Could not"), std::string::npos) << line;
        EXPECT_NE(notebook.m_background, nullptr);
        for (int slot = 0; slot < Screen_Pause::PAGE_SLOTS; ++slot)
            if (Screen_Pause::PagePictures[slot])
                EXPECT_NE(notebook.m_pages[slot]->m_picture, nullptr) << slot;
    }
    // The pictures pages change to later.
    expectFile(Screen_Pause_Page::MissionCompletePicture, "the mission-complete page");
    for (int level = 0; level < LEVEL_COUNT; ++level)
        if (const char* story = Screen_Pause_Page::storyPicture(eLevels(level)))
            expectFile(story, "a story page");
}

// Where a level leads: its info's next level and every way out its "End Level"
// triggers take. A level's ways out all agree with its info.
struct WaysOut {
    core::stringc info;
    std::vector<core::stringc> endLevels;
};

TEST_F(ContentTest, TheLevelsLeadThroughTheHouseInOrderToTheCredits)
{
    // The house in the order a new game plays it; the last room ends into the
    // credits (an empty next level), which show the end scene.
    const char* const house[] = {"Content/Levels/L0Tutorial.irr",  "Content/Levels/L1Kitchen.irr",
                                 "Content/Levels/L2LivingRoom.irr", "Content/Levels/L3KidsMain.irr",
                                 "Content/Levels/L4DiningGL.irr",  "Content/Levels/L4Finale.irr", ""};
    EXPECT_TRUE(LevelManager::sameLevelName(LevelManager::FirstLevel, house[0])) << "a new game starts elsewhere";
    io::IFileSystem* fs = device->getFileSystem();
    int rooms = 0;
    for (size_t i = 0; i + 1 < sizeof(house) / sizeof(house[0]); ++i) {
        SCOPED_TRACE(house[i]);
        // A room not built yet breaks the chain only where both ends exist.
        if (!fs->existFile(house[i]))
            continue;
        const bool nextBuilt = !*house[i + 1] || fs->existFile(house[i + 1]);
        game.m_levelManager->unloadLevel(true);
        ASSERT_TRUE(smgr->loadScene(house[i], nullptr));
        WaysOut out;
        for (SceneTreeIterator it; !it.End(); it.Next()) {
            if (auto* info = dynamic_cast<LevelInfo*>(*it.m_current))
                out.info = info->m_nextLevel;
            auto* t = dynamic_cast<TriggerObject*>(*it.m_current);
            if (t && t->m_eventKind == TRIGGER_END_END_LEVEL)
                out.endLevels.push_back(static_cast<EndLevelInfo*>(t->m_eventInfo)->m_nextLevel);
        }
        ++rooms;
        EXPECT_FALSE(out.endLevels.empty()) << "no way out";
        for (const core::stringc& next : out.endLevels)
            EXPECT_EQ(std::string(next.c_str()), std::string(out.info.c_str())) << "a way out disagrees with the info";
        if (nextBuilt)
            EXPECT_TRUE(LevelManager::sameLevelName(out.info, house[i + 1]))
                << "leads to \"" << out.info.c_str() << "\" instead of \"" << house[i + 1] << "\"";
    }
    // From the kids' room on, the house is here: all of it leads on.
    EXPECT_GE(rooms, 4);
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
