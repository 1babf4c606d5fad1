// Finishing the last level shows the credits over the end scene, and the title
// comes back when the clip ends. Played through the real frame loop.
#include "RealGame.h"
#include "screens/Screen_Credits.h"
#include "levels/LevelManager.h"
#include "physics/ITideBodyNode.h"
#include "../video/VideoTestUtil.h"

using namespace irr;
using namespace screentest;

namespace {

// ---------------------------------------------------------------- the end

// The last level's end stands in: a room whose trigger ends the game at once.
const char* const FinaleStandIn = R"(<?xml version="1.0"?>
<irr_scene>
<attributes><string name="Name" value="root" /><int name="Id" value="-1" />
<vector3d name="Scale" value="1, 1, 1" /><bool name="Visible" value="true" /></attributes>
<node type="LevelInfo"><attributes><string name="Name" value="Finale" /><int name="Id" value="-1" />
<vector3d name="Position" value="0, 1, 0" /><vector3d name="Scale" value="1, 1, 1" /><bool name="Visible" value="true" />
<string name="NextLevelFilePath" value="" /><string name="VideoFileName" value="" /></attributes></node>
<node type="TriggerObject"><attributes><string name="Name" value="The owners arrive" /><int name="Id" value="1" />
<vector3d name="Scale" value="1, 1, 1" /><bool name="Visible" value="true" />
<enum name="TriggerCondition" value="Immediately" /><enum name="OnTriggerEvent" value="End Level" />
<string name="NextLevel" value="" /><string name="NewCutScene" value="" /></attributes></node>
</irr_scene>
)";

class CreditsPlay : public RealGame {
public:
    void prepareContent() override
    {
        folder.write("Content/Levels/FinaleStandIn.irr", FinaleStandIn);
        // Two seconds of silent credits: their time follows the game's clock.
        ASSERT_TRUE(videotest::writeCountingClip(folder.file("short.ogg"), 30, 15));
        const std::string clip = folder.file("Content/Videos/EndCredits.ogg");
        std::remove(clip.c_str());
        ASSERT_EQ(::rename(folder.file("short.ogg").c_str(), clip.c_str()), 0);
    }
};

TEST_F(CreditsPlay, FinishingTheGameShowsTheEndSceneUntilTheCreditsEnd)
{
    game.m_levelManager->m_currentLevel = "Content/Levels/FinaleStandIn.irr";
    screens()->switchScreen(SCREEN_LOADING);
    ASSERT_TRUE(frameUntil([&] { return current() == SCREEN_CREDITS; }, 300)) << "the level never ended the game";
    Screen_Credits* credits = dynamic_cast<Screen_Credits*>(screens()->current());
    ASSERT_NE(credits->m_clip, nullptr);
    ASSERT_NE(game.m_player, nullptr) << "the body stands in the end scene";
    EXPECT_FALSE(screens()->isMouseVisible());

    // The end scene is drawn: the dining room fills the window.
    frames(10);
    int lit = 0, samples = 0;
    for (int y = 20; y < game.m_screenHeight; y += 37)
        for (int x = 20; x < game.m_screenWidth; x += 37) {
            const Rgb p = pixel(x, y);
            lit += p.r + p.g + p.b > 60;
            ++samples;
        }
    EXPECT_GT(lit, samples * 3 / 4) << "the end scene is on screen";

    EXPECT_TRUE(frameUntil([&] { return current() == SCREEN_MAIN; }, 200)) << "the clip ended, the title did not come";
    EXPECT_EQ(game.m_player, nullptr);
}

}
