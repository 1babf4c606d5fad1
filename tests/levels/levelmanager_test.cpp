// Loading, unloading and restarting levels; where the player spawns.
#include "LevelFixture.h"
#include "levels/SceneTreeIterator.h"
#include "physics/SoftBodyNode.h"
#include "physics/kit/NxPhysics.h"
#include "shell/engine/SceneAnimation.h"

#include <cmath>
#include <unistd.h>

using namespace irr;
using namespace leveltest;

namespace {

// The level a new game starts at, spelled in lower case. Tests load it directly and compare
// m_currentLevel against it.
const char* const Tutorial = "content/levels/L0Tutorial.irr";

// A work folder of its own (a copy of the built content), so save files stay apart.
class LevelManagerTest : public LevelTest {
protected:
    void SetUp() override
    {
        // The base set-up runs first. The built content is then copied into the temp folder, and
        // the override is set before enterWorkFolder so the game works, and saves, inside that
        // copy.
        LevelTest::SetUp();
        ASSERT_TRUE(work.addBuiltContent());
        Game::s_workFolderOverride = work.path();
        ASSERT_TRUE(Game::enterWorkFolder(device->getFileSystem(), true));
        lm = game.m_levelManager;
    }
    void TearDown() override
    {
        // The override is cleared and the working directory restored after the base tear-down, so
        // later tests neither use the removed temp folder nor resolve paths from it.
        LevelTest::TearDown();
        Game::s_workFolderOverride.clear();
        if (::chdir(testutil::buildFolder().c_str()) != 0)
            ADD_FAILURE() << "could not return to the build folder";
    }
    scene::ISceneNode* root() { return smgr->getRootSceneNode(); }
    core::vector3df playerPosition()
    {
        // With no player the result is -999,-999,-999, which fails any position check instead of
        // dereferencing null.
        return game.m_player ? game.m_player->getAbsolutePosition() : core::vector3df(-999, -999, -999);
    }
    // A level of one empty node, without level info.
    std::string writeBareLevel()
    {
        // The file is written under the work folder and named relative to it, the way the level
        // manager is handed level paths.
        work.write("Bare.irr", leveltest::scene(node("empty", baseBlock("bare thing"))));
        return "Bare.irr";
    }

    std::string savedText() { return leveltest::savedText(work); }

    testutil::TempFolder work;
    LevelManager* lm = nullptr;
};

TEST_F(LevelManagerTest, NewGameStartsAtTheTutorial)
{
    EXPECT_STREQ(lm->m_currentLevel.c_str(), Tutorial);
    // The save path is relative, so it resolves inside the work folder set up above.
    EXPECT_STREQ(lm->m_saveFilePath.c_str(), "TidelinSave.irr");
}

TEST_F(LevelManagerTest, LoadsTheLevelAndSpawnsAtTheLevelInfo)
{
    ASSERT_EQ(lm->loadLevel(Tutorial), 0);
    ASSERT_NE(lm->m_levelInfo, nullptr);
    EXPECT_STREQ(lm->m_levelInfo->getName(), "Tutorial start");
    EXPECT_STREQ(lm->m_currentLevel.c_str(), Tutorial);
    ASSERT_NE(game.m_player, nullptr);
    // With a level info present, the player spawns at 0,1,-14 from the tutorial's level info.
    EXPECT_EQ(playerPosition(), core::vector3df(0, 1, -14));
    EXPECT_EQ(game.m_player->getType(), PLAYER_OBJECT_ID);
    EXPECT_TRUE(game.m_player->isDebugObject()) << "never written into a save";
    EXPECT_NE(smgr->getSceneNodeFromName("Crate low"), nullptr);
    // Suitcase is not in the tutorial file itself; it comes from the tutorial's sub-level.
    EXPECT_NE(smgr->getSceneNodeFromName("Suitcase"), nullptr) << "the sub-level loaded";
    EXPECT_NE(game.m_shadowCamera, nullptr);

    // The tutorial's level info yields exactly one shadow light, with its position and target
    // copied over. Its projection entries are compared within small tolerances, and entries 0 and
    // 5 share one value.
    ASSERT_EQ(game.m_effectHandler->m_shadowLights.size(), 1u);
    const SShadowLight& light = game.m_effectHandler->m_shadowLights[0];
    EXPECT_EQ(light.m_position, core::vector3df(14, 400, 24));
    EXPECT_EQ(light.m_target, core::vector3df(-6, 0, 4));
    EXPECT_NEAR(light.m_projectionMatrix[0], 0.0266492f, 1e-6f);
    EXPECT_NEAR(light.m_projectionMatrix[5], 0.0266492f, 1e-6f);
    EXPECT_NEAR(light.m_projectionMatrix[10], 0.008f, 1e-7f);
    EXPECT_NEAR(light.m_projectionMatrix[14], -2.4f, 1e-5f);
    EXPECT_FLOAT_EQ(light.m_colour.a, 0.f);
}

TEST_F(LevelManagerTest, UnloadEmptiesTheSceneAndOnlyAskedEmptiesTheMeshCache)
{
    lm->loadLevel(Tutorial);
    const u32 meshes = smgr->getMeshCache()->getMeshCount();
    ASSERT_GT(meshes, 0u);
    // The soft legs bend their meshes in place: those two go with every unload.
    u32 legMeshes = 0;
    for (const char* name : {SoftLegMeshRight, SoftLegMeshLeft})
        legMeshes += smgr->getMeshCache()->getMeshByName(name) != nullptr;
    EXPECT_EQ(legMeshes, 2u);
    // An unload with false clears the scene, the player, the level info and the shadow nodes, but
    // keeps the mesh cache apart from the two leg meshes. m_currentLevel stays set so a restart
    // knows what to load.
    lm->unloadLevel(false);
    EXPECT_TRUE(root()->getChildren().empty());
    EXPECT_EQ(game.m_player, nullptr);
    EXPECT_EQ(lm->m_levelInfo, nullptr);
    EXPECT_TRUE(game.m_effectHandler->m_shadowNodes.empty());
    EXPECT_EQ(smgr->getMeshCache()->getMeshCount(), meshes - legMeshes) << "a restart reloads no other mesh";
    EXPECT_STREQ(lm->m_currentLevel.c_str(), Tutorial);

    lm->loadLevel(Tutorial);
    // An unload with true empties the mesh cache completely.
    lm->unloadLevel(true);
    EXPECT_EQ(smgr->getMeshCache()->getMeshCount(), 0u);
}

TEST_F(LevelManagerTest, RestartSpawnsAtTheCheckpointUntilCheckpointsAreForgotten)
{
    lm->loadLevel(Tutorial);
    // The live level info is turned before the restart. A zero spawn rotation afterwards shows the
    // restart read the node afresh from the file rather than reusing this one.
    lm->m_levelInfo->setRotation(core::vector3df(0, 90, 0));
    lm->m_levelInfo->updateAbsolutePosition();
    lm->m_hasCheckpoint = true;
    // Bit 3 of the checkpoint mask must survive a restart that keeps checkpoints.
    lm->m_checkpointMask = 1 << 3;
    lm->m_checkpointPosition = core::vector3df(5, 1, 5);

    lm->restartLevel(false);
    ASSERT_NE(game.m_player, nullptr);
    EXPECT_EQ(playerPosition(), core::vector3df(5, 1, 5));
    EXPECT_EQ(lm->m_checkpointMask, 1 << 3);
    // The file's level info is back, unrotated: the rotation of the spawn is the file's.
    EXPECT_TRUE(game.m_player->getRotation().equals(core::vector3df(0, 0, 0), 0.01f));

    // Exactly one LEVEL_INFO_ID node under the root means the old level info was removed before
    // the file loaded again.
    int infos = 0;
    for (scene::ISceneNode* n : root()->getChildren())
        infos += n->getType() == LEVEL_INFO_ID;
    EXPECT_EQ(infos, 1) << "nothing of the previous load is left";

    // A restart with true drops the checkpoint and zeroes the mask, so the spawn falls back to the
    // level info at 0,1,-14.
    lm->restartLevel(true);
    EXPECT_EQ(playerPosition(), core::vector3df(0, 1, -14));
    EXPECT_FALSE(lm->m_hasCheckpoint);
    EXPECT_EQ(lm->m_checkpointMask, 0);
}

TEST_F(LevelManagerTest, AMissingLevelFallsBackToThePreviousOne)
{
    lm->loadLevel(Tutorial);
    lm->unloadLevel(true);
    // The missing level leaves m_currentLevel on the tutorial and reloads it, with the player at
    // the tutorial spawn.
    lm->loadLevel("Content/Levels/NoSuchLevel.irr");
    EXPECT_STREQ(lm->m_currentLevel.c_str(), Tutorial);
    ASSERT_NE(lm->m_levelInfo, nullptr);
    EXPECT_EQ(playerPosition(), core::vector3df(0, 1, -14));
}

TEST_F(LevelManagerTest, WithoutLevelInfoThePlayerSpawnsHighAboveTheOrigin)
{
    std::string bare = writeBareLevel();
    // The shadow lights are cleared first, so an empty list afterwards proves that loading the
    // bare level added none.
    game.m_effectHandler->m_shadowLights.clear();
    lm->loadLevel(bare.c_str());
    EXPECT_EQ(lm->m_levelInfo, nullptr);
    EXPECT_NE(smgr->getSceneNodeFromName("bare thing"), nullptr);
    // With no level info and no checkpoint, the spawn is 0,100,0.
    EXPECT_EQ(playerPosition(), core::vector3df(0, 100, 0));
    EXPECT_TRUE(game.m_effectHandler->m_shadowLights.empty());

    lm->unloadLevel(false);
    // A checkpoint position is used even when the level has no level info, and the spawn rotation
    // is then zero.
    lm->m_hasCheckpoint = true;
    lm->m_checkpointPosition = core::vector3df(1, 2, 3);
    lm->loadLevel(bare.c_str());
    EXPECT_EQ(playerPosition(), core::vector3df(1, 2, 3));
    EXPECT_EQ(game.m_player->getRotation(), core::vector3df(0, 0, 0));
}

TEST_F(LevelManagerTest, ContinueWithoutASaveFileStartsANewGame)
{
    ASSERT_FALSE(work.exists("TidelinSave.irr"));
    // Asking for the saved game while no save file exists switches m_currentLevel to FirstLevel
    // and loads the tutorial.
    lm->m_currentLevel = LevelManager::SavedGameLevel;
    lm->restartLevel(true);
    EXPECT_STREQ(lm->m_currentLevel.c_str(), LevelManager::FirstLevel);
    ASSERT_NE(lm->m_levelInfo, nullptr);
    EXPECT_STREQ(lm->m_levelInfo->getName(), "Tutorial start");
}

// A save that holds no level starts a new game and says so once, instead of a
// world without a level where the player falls for ever.
TEST_F(LevelManagerTest, ContinueWithABrokenSaveFileStartsANewGameWithOneLogLine)
{
    const struct {
        const char* what;
        std::string text; // empty with folder: a folder of that name
        bool folder;
    } cases[] = {
        {"empty", "", false},
        {"garbage", "\x01\x02 this is no scene < < >", false},
        {"a scene without a level", leveltest::scene(node("empty", baseBlock("stray"))), false},
        {"a folder", "", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string path = work.file("TidelinSave.irr");
        // Removing both a file and a folder at that path clears whatever the previous case left,
        // whichever kind it was.
        std::remove(path.c_str());
        ::rmdir(path.c_str());
        if (c.folder)
            ASSERT_EQ(::mkdir(path.c_str(), 0700), 0);
        else
            work.write("TidelinSave.irr", c.text);
        // A fresh catcher for each case means the count below covers only this case's lines, and
        // exactly one line must mention a new game.
        testutil::LogCatcher log(device);
        lm->m_currentLevel = LevelManager::SavedGameLevel;
        lm->restartLevel(true);
        EXPECT_STREQ(lm->m_currentLevel.c_str(), LevelManager::FirstLevel);
        ASSERT_NE(lm->m_levelInfo, nullptr);
        EXPECT_STREQ(lm->m_levelInfo->getName(), "Tutorial start");
        EXPECT_EQ(smgr->getSceneNodeFromName("stray"), nullptr) << "nothing of the broken save stays";
        int said = 0;
        for (const std::string& line : log.lines)
            said += line.find("starting a new game") != std::string::npos;
        EXPECT_EQ(said, 1);
        // Unloading with true empties the scene and cache so the next case starts from nothing.
        lm->unloadLevel(true);
    }
    ::rmdir(work.file("TidelinSave.irr").c_str());
}

// A sub-level file name that names a folder: one line, and the level goes on without it.
TEST_F(LevelManagerTest, ASubLevelThatIsAFolderLoadsNothing)
{
    // The sub-level file name points at a folder, not a file. The holder gets no children, the
    // following node still loads, and one line is logged.
    ASSERT_EQ(::mkdir(work.file("Rooms.irr").c_str(), 0700), 0);
    work.write("Holder.irr",
               leveltest::scene(node("SubLevelObject", baseBlock("holder") +
                                                            "<string name=\"SubLevelFileName\" value=\"Rooms.irr\" />\n") +
                                node("empty", baseBlock("after"))));
    testutil::LogCatcher log(device);
    lm->loadLevel("Holder.irr");
    scene::ISceneNode* holder = smgr->getSceneNodeFromName("holder");
    ASSERT_NE(holder, nullptr);
    EXPECT_TRUE(holder->getChildren().empty());
    EXPECT_NE(smgr->getSceneNodeFromName("after"), nullptr);
    EXPECT_TRUE(log.contains("Not a regular file"));
}

// Level changes empty the mesh cache: the textures that came with the level go
// too, those of the screens stay, so texture memory stays flat across levels.
TEST_F(LevelManagerTest, ALevelChangeRemovesTheLevelsTexturesOnly)
{
    video::IVideoDriver* driver = device->getVideoDriver();
    // Looks a texture up by pointer in the driver's list, so it detects removal even after indices
    // shift.
    auto present = [driver](video::ITexture* t) {
        for (u32 i = 0; i < driver->getTextureCount(); ++i)
            if (driver->getTextureByIndex(i) == t)
                return true;
        return false;
    };
    video::ITexture* screenPicture = driver->getTexture("Content/Screens/Backgrounds/Loading.png");
    ASSERT_NE(screenPicture, nullptr) << "a screen's picture, loaded before any level";
    // The count before any level holds only textures such as the screen picture loaded just above.
    const u32 before = driver->getTextureCount();
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        lm->loadLevel(Tutorial);
        const u32 during = driver->getTextureCount();
        ASSERT_GT(during, before) << "the level brought textures of its own";
        lm->restartLevel(false);
        EXPECT_EQ(driver->getTextureCount(), during) << "a restart keeps the cache and its textures";
        // A picture the GUI holds on to stays however it came.
        video::ITexture* held = driver->getTextureByIndex(during - 1);
        gui::IGUIImage* image = device->getGUIEnvironment()->addImage(held, core::position2di(0, 0));
        // An unload with true must not remove a texture the GUI image still holds. After the image
        // is removed, at most that one extra texture remains.
        lm->unloadLevel(true);
        EXPECT_TRUE(present(held));
        image->remove();
        EXPECT_TRUE(present(screenPicture));
        EXPECT_LE(driver->getTextureCount(), before + 1);
        lm->loadLevel(Tutorial);
        lm->unloadLevel(true);
        // A second load and unload brings the count back to exactly before, so three rounds show
        // the count does not creep up.
        EXPECT_EQ(driver->getTextureCount(), before) << "the last level's textures went with it";
    }
}

TEST_F(LevelManagerTest, TheSavedGameLoadsTheSaveFileAndRewritesIt)
{
    lm->loadLevel(Tutorial);
    // These objective states on the level info are what the save should carry into the saved game.
    lm->m_levelInfo->m_majorObjectives[0] = 1;
    lm->m_levelInfo->m_majorObjectives[1] = 0;
    lm->m_levelInfo->m_majorObjectives[2] = 1;
    lm->m_levelInfo->m_majorObjectives[3] = 0;
    game.m_player->setPosition(core::vector3df(3, 1, 3));
    // Plain engine meshes straight under the root: hidden in the saved game when unnamed.
    scene::IAnimatedMesh* crate = smgr->getMesh("Content/Models/Room/Crate.obj");
    // Two plain mesh nodes go straight under the root, one unnamed and one named "named mesh".
    smgr->addAnimatedMeshSceneNode(crate);
    smgr->addAnimatedMeshSceneNode(crate)->setName("named mesh");
    lm->saveLevel();
    ASSERT_TRUE(work.exists("TidelinSave.irr"));
    // No .tmp file with the save's name remains after saving.
    EXPECT_FALSE(work.exists("TidelinSave.irr.tmp"));
    lm->unloadLevel(true);

    // Returns the visibility of the first animated mesh node under the root whose name is empty
    // when named is false, or non-empty when it is true. It reports a failure when there is none.
    auto meshVisibility = [this](bool named) {
        for (scene::ISceneNode* n : root()->getChildren())
            if (n->getType() == scene::ESNT_ANIMATED_MESH && core::stringc(n->getName()).empty() != named)
                return n->isVisible();
        ADD_FAILURE() << "no such mesh";
        return false;
    };
    // From a checkpoint the unnamed mesh stays visible.
    lm->m_hasCheckpoint = true;
    lm->m_checkpointPosition = core::vector3df(-2, 1, -2);
    // Loading the saved game with a checkpoint puts the player at the checkpoint, and the unnamed
    // mesh stays visible.
    lm->loadLevel(LevelManager::SavedGameLevel);
    EXPECT_EQ(playerPosition(), core::vector3df(-2, 1, -2));
    EXPECT_TRUE(meshVisibility(false));
    lm->unloadLevel(true);
    lm->m_hasCheckpoint = false;
    // Every major objective is reset here, so the states checked after the next load can only have
    // come from the save.
    for (int i = 0; i < 4; ++i)
        game.m_objectiveManager->getMajorObjective(i)->m_complete = false;

    // Written in capitals, the pseudo-name still names the saved game.
    lm->loadLevel("CONTENT/LEVELS/DININGSAVED.IRR");
    ASSERT_NE(lm->m_levelInfo, nullptr);
    EXPECT_EQ(playerPosition(), core::vector3df(-2, 1, -2)) << "the checkpoint load saved where the player stood";
    EXPECT_TRUE(game.m_objectiveManager->getMajorObjective(0)->m_complete);
    EXPECT_FALSE(game.m_objectiveManager->getMajorObjective(1)->m_complete);
    EXPECT_TRUE(game.m_objectiveManager->getMajorObjective(2)->m_complete);
    // The save holds the level's objects, the sub-level holder loads its content
    // again, and no player or mesh node was written.
    EXPECT_NE(smgr->getSceneNodeFromName("Crate on table"), nullptr);
    EXPECT_NE(smgr->getSceneNodeFromName("Hatbox"), nullptr);
    int players = 0;
    for (scene::ISceneNode* n : root()->getChildren())
        players += n->getType() == PLAYER_OBJECT_ID;
    // Exactly one player exists: the one spawned on load. None came from the save.
    EXPECT_EQ(players, 1);
    const std::string saved = savedText();
    ASSERT_NE(saved.find("PhysicsObject"), std::string::npos);
    EXPECT_EQ(saved.find("PlayerObject"), std::string::npos);
    EXPECT_EQ(saved.find("Suitcase"), std::string::npos) << "sub-level content is not saved";
    EXPECT_NE(saved.find("named mesh"), std::string::npos);
    // Without a checkpoint, loading the saved game hides the unnamed mesh while the named one
    // stays visible.
    EXPECT_FALSE(meshVisibility(false));
    EXPECT_TRUE(meshVisibility(true));
    // Rewritten at once with the objective states of the run.
    EXPECT_EQ(lm->m_levelInfo->m_majorObjectives[0], 1);
    EXPECT_EQ(lm->m_levelInfo->m_majorObjectives[1], 0);
}

// A save that does not name the objectives (one written by hand, or by a
// level info that never had them) starts with none of them done: read as done,
// the level's "done" cards and challenges fired at once.
TEST_F(LevelManagerTest, ASaveWithoutObjectivesLeavesThemUndone)
{
    lm->loadLevel(Tutorial);
    // An objective at -1 is not written, so with all four at -1 the save holds no MajorObjective
    // key at all.
    for (int i = 0; i < 4; ++i)
        lm->m_levelInfo->m_majorObjectives[i] = -1;
    lm->saveLevel();
    lm->unloadLevel(true);
    ASSERT_EQ(savedText().find("MajorObjective"), std::string::npos);
    for (int i = 0; i < 4; ++i)
        game.m_objectiveManager->getMajorObjective(i)->m_complete = false;

    lm->loadLevel(LevelManager::SavedGameLevel);
    ASSERT_NE(lm->m_levelInfo, nullptr);
    for (int i = 0; i < 4; ++i)
        EXPECT_FALSE(game.m_objectiveManager->getMajorObjective(i)->m_complete) << i;
}

TEST_F(LevelManagerTest, TheTutorialRoomSettles)
{
    lm->loadLevel(Tutorial);
    // 300 steps of 1/60 s simulate five seconds. Each step waits for the rigid-body results, then
    // animates the scene so nodes follow their actors.
    NxScene* scene = game.m_physicsManager->m_pScene;
    for (int f = 0; f < 300; ++f) {
        scene->simulate(1.f / 60.f);
        scene->fetchResults(NX_RIGID_BODY_FINISHED, true);
        animateAll(smgr);
    }
    int dynamic = 0;
    for (SceneTreeIterator it; !it.End(); it.Next()) {
        auto* o = dynamic_cast<PhysicsObject*>(*it.m_current);
        // A rug is only drawn: it has no body to settle.
        if (!o || o->isStatic() || o->m_bodyDesc->m_boundType == PhysicsObject::BOUND_NONE)
            continue;
        ++dynamic;
        SCOPED_TRACE(o->getName());
        ASSERT_NE(o->m_actor, nullptr);
        EXPECT_TRUE(o->m_actor->isSleeping());
        const core::vector3df p = o->getAbsolutePosition();
        // Nothing sank into the floor: the lowest point of what is drawn stays on it.
        scene::ISceneNode* shape = o->m_meshNode ? static_cast<scene::ISceneNode*>(o->m_meshNode) : o;
        shape->updateAbsolutePosition();
        EXPECT_GT(shape->getTransformedBoundingBox().MinEdge.Y, -0.1f);
        // The body's own centre must stay above 0.4 and within 20 of the origin on X and Z, so
        // nothing fell through or flew off.
        EXPECT_GT(p.Y, 0.4f);
        EXPECT_LT(std::fabs(p.X), 20.f);
        EXPECT_LT(std::fabs(p.Z), 20.f);
    }
    // Four crates, the suitcase and the hatbox, the lamp, the clock, the glass and the chair.
    EXPECT_EQ(dynamic, 10);
    // Crate on table rests at a height of about 5 and Crate stacked at about 3, each within 0.05.
    EXPECT_NEAR(smgr->getSceneNodeFromName("Crate on table")->getAbsolutePosition().Y, 5.f, 0.05f);
    EXPECT_NEAR(smgr->getSceneNodeFromName("Crate stacked")->getAbsolutePosition().Y, 3.f, 0.05f);
}

TEST_F(LevelManagerTest, EnteringTheDiningRoomSavesTheGame)
{
    // One level info named "dining start" at 1,2,3 is written under both file names.
    const std::string level = leveltest::scene(node("LevelInfo", baseBlock("dining start", -1, "1, 2, 3")));
    work.write("Content/Levels/L4DiningGL.irr", level);
    work.write("Content/Levels/L4Dining.irr", level);
    // Mounted afresh: the case-insensitive mount lists its files when it is added.
    io::IFileSystem* fs = device->getFileSystem();
    // Archives are removed from the last index down, so each index stays valid while the earlier
    // ones remain. Mounting the work folder again makes the listing include the two files just
    // written.
    for (u32 i = fs->getFileArchiveCount(); i-- > 0;)
        fs->removeFileArchive(i);
    ASSERT_TRUE(Game::enterWorkFolder(fs, true));
    struct Case {
        const char* name;
        // The GL file saves the game whatever the case of its path; the plain dining file does not
        // save.
        bool saves;
    } cases[] = {{"Content/Levels/L4DiningGL.irr", true},
                 {"content/levels/l4dininggl.irr", true},
                 {"content/levels/L4Dining.irr", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ::unlink(work.file("TidelinSave.irr").c_str());
        // Objective 3 is complete before loading. The saved level info must record 3 as 1 and
        // objective 0, which is not complete, as 0.
        game.m_objectiveManager->getMajorObjective(3)->m_complete = true;
        lm->loadLevel(c.name);
        ASSERT_NE(lm->m_levelInfo, nullptr);
        EXPECT_STREQ(lm->m_currentLevel.c_str(), c.name);
        EXPECT_EQ(work.exists("TidelinSave.irr"), c.saves);
        if (c.saves) {
            EXPECT_EQ(lm->m_levelInfo->m_majorObjectives[3], 1);
            EXPECT_EQ(lm->m_levelInfo->m_majorObjectives[0], 0);
            EXPECT_NE(savedText().find("MajorObjective3"), std::string::npos);
        }
        // Unloading with true clears everything so the next case loads from an empty scene.
        lm->unloadLevel(true);
    }
}

}
