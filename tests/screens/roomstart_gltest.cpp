// What a player meets as a room starts, played through the device's input path
// and the real frame loop: the cut scene on the way in, the room's opening card,
// and no ink left from the try before a Restart.
#include "RealGame.h"
#include "screens/InkLayer.h"
#include "screens/Screen_Controls.h"
#include "screens/Screen_Game.h"
#include "screens/Screen_Pause.h"
#include "levels/LevelInfo.h"
#include "levels/LevelManager.h"
#include "levels/NodeTypes.h"
#include "levels/SceneTreeIterator.h"
#include "levels/TransitionContent.h"
#include "shell/video/TheoraPlayer.h"
#include "triggers/Suspicion.h"
#include "triggers/TriggerObject.h"

using namespace irr;
using namespace screentest;

namespace {

// Two bare rooms: the first leaves through the tutorial's own cut scene.
std::string bareRoom(const char* name, const char* next, const char* video, const char* clip)
{
    return std::string(R"(<?xml version="1.0"?>
<irr_scene>
<attributes><string name="Name" value="root" /><int name="Id" value="-1" />
<vector3d name="Scale" value="1, 1, 1" /><bool name="Visible" value="true" /></attributes>
<node type="LevelInfo"><attributes><string name="Name" value=")") +
           name + R"(" /><int name="Id" value="-1" />
<vector3d name="Position" value="0, 1, 0" /><vector3d name="Scale" value="1, 1, 1" /><bool name="Visible" value="true" />
<string name="NextLevelFilePath" value=")" + next + R"(" /><string name="VideoFileName" value=")" + video +
           R"(" /><string name="VideoClipName" value=")" + clip + R"(" /></attributes></node>
</irr_scene>
)";
}
const char* const DoorRoom = "Content/Levels/DoorRoom.irr";
const char* const NextRoom = "Content/Levels/NextRoom.irr";

class RoomStart : public RealGame {
public:
    void prepareContent() override
    {
        folder.write(DoorRoom, bareRoom("Door room", NextRoom, "Content/Videos/ToKitchen.ogg", "to the kitchen"));
        folder.write(NextRoom, bareRoom("Next room", "", "", ""));
    }
    void SetUp() override
    {
        RealGame::SetUp();
        // The clips keep the test's clock: with their sound they would keep the wall's.
        game.m_videoMaster->getVideoManager()->setAudioInterfaceFactory(nullptr);
    }
    void TearDown() override
    {
        Game::s_stepHook = nullptr;
        RealGame::TearDown();
    }
    LevelManager* levels() { return game.m_levelManager; }
    // Into a room the way Continue enters a level: the loading screen loads it.
    void enter(const char* room = LevelManager::FirstLevel)
    {
        levels()->m_currentLevel = room;
        screens()->switchScreen(SCREEN_LOADING);
        ASSERT_TRUE(frameUntil([&] { return current() == SCREEN_GAME && game.m_player; }, 60));
        ASSERT_TRUE(frameUntil([&] { return !screens()->m_outgoingScreen; }, 120));
    }
    // A frame of a slow machine: the step and the drawing take `ms` on the game's clock.
    void slowFrame(int ms)
    {
        fakeNow() += std::uint64_t(ms) * 1000u - 17000u;
        frame();
    }
    void mouse(EMOUSE_INPUT_EVENT what)
    {
        SEvent e{};
        e.EventType = EET_MOUSE_INPUT_EVENT;
        e.MouseInput.Event = what;
        e.MouseInput.ButtonStates = what == EMIE_LMOUSE_PRESSED_DOWN ? EMBSM_LEFT : 0;
        post(e);
    }
    void key(EKEY_CODE k, bool down)
    {
        SEvent e{};
        e.EventType = EET_KEY_INPUT_EVENT;
        e.KeyInput.Key = k;
        e.KeyInput.PressedDown = down;
        post(e);
    }
    TriggerObject* trigger(int id)
    {
        return dynamic_cast<TriggerObject*>(SceneTreeIterator::FindByIDType(id, TRIGGER_OBJECT_ID));
    }
    // Nothing drawn over the room: no page fading out over it, no wipe, no cut scene.
    bool roomInView()
    {
        return !screens()->m_outgoingScreen && !levels()->m_fadingIn && !levels()->m_fadingOut &&
               !levels()->m_showingTransitionContent;
    }
    // The card's picture wholly above the bottom edge.
    bool cardUp(TriggerObject* t)
    {
        if (!t || !t->m_popupImage)
            return false;
        return t->m_popupImage->getAbsolutePosition().LowerRightCorner.Y <= game.m_screenHeight + 1;
    }
};

// ---------------------------------------------------------------- the cut scene

// A step-end hook that makes the step which opened the clip take 1.5 s.
bool g_stalled = false;
void stallWhenTheClipOpens()
{
    if (!g_stalled && game.m_levelManager && game.m_levelManager->m_showingTransitionContent) {
        g_stalled = true;
        fakeNow() += 1500000;
    }
}

TEST_F(RoomStart, APressThatBeganBeforeTheCutSceneNeverSkipsIt)
{
    struct Case {
        const char* what;
        std::function<void()> atTheDoor;   // as the room ends
        std::function<void()> inTheClip;   // 1.5 s into the clip, or at once after a slow opening
        int framesIn;                      // frames of the clip before inTheClip
    };
    const Case cases[] = {
        {"the left button held through the door and let go",
         [&] { mouse(EMIE_LMOUSE_PRESSED_DOWN); }, [&] { mouse(EMIE_LMOUSE_LEFT_UP); }, 90},
        {"Escape held through the door and let go",
         [&] { key(KEY_ESCAPE, true); }, [&] { key(KEY_ESCAPE, false); }, 90},
        {"the walk's next click just after a slow opening",
         [&] {
             g_stalled = false;
             Game::s_stepHook = stallWhenTheClipOpens;
         },
         [&] { mouse(EMIE_LMOUSE_PRESSED_DOWN); frame(); mouse(EMIE_LMOUSE_LEFT_UP); }, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        enter(DoorRoom);
        ASSERT_NE(levels()->m_levelInfo, nullptr);
        levels()->transitionToNextLevel(NextRoom);
        frame();
        c.atTheDoor();
        ASSERT_TRUE(frameUntil([&] { return levels()->m_showingTransitionContent; }, 120));
        frames(c.framesIn);
        c.inTheClip();
        frames(3);
        EXPECT_TRUE(levels()->m_showingTransitionContent) << "the cut scene was skipped";
        Game::s_stepHook = nullptr;
        // A press of its own, once the clip's first second has played, skips it.
        frames(70);
        mouse(EMIE_LMOUSE_PRESSED_DOWN);
        frame();
        mouse(EMIE_LMOUSE_LEFT_UP);
        frame();
        EXPECT_FALSE(levels()->m_showingTransitionContent) << "a new press skips the cut scene";
        ASSERT_TRUE(frameUntil([&] { return !levels()->m_showingTransitionContent && !levels()->m_fadingIn; }, 300));
    }
}

// ---------------------------------------------------------------- the opening card

// On a loaded machine drawing two or three frames a second (as by hand under
// Xvfb), each room's opening card rests in full view once nothing covers the
// room: the tutorial's "Welcome" (7 s) after the controls page has faded, the
// kitchen's "The dessert" (8 s) after the cut scene and the wipe. Both fades go
// by steps, so at this rate they last many seconds.
TEST_F(RoomStart, EachRoomsOpeningCardIsSeenOnceNothingCoversTheRoom)
{
    const int ms = 400;
    struct Case {
        const char* what;
        int card;
        std::function<void()> enterRoom;
    };
    const Case cases[] = {
        {"the tutorial, from the controls page", 100,
         [&] {
             levels()->m_currentLevel = LevelManager::FirstLevel;
             screens()->switchScreen(SCREEN_CONTROLS);
             auto* controls = dynamic_cast<Screen_Controls*>(screens()->current());
             ASSERT_NE(controls, nullptr);
             ASSERT_TRUE(frameUntil([&] { return controls->m_ready; }, 60));
             tapKey(KEY_ESCAPE);
             ASSERT_EQ(current(), SCREEN_GAME);
             ASSERT_NE(screens()->m_outgoingScreen, nullptr) << "the controls page fades out over the room";
         }},
        {"the kitchen, through the tutorial's door", 120,
         [&] {
             enter();
             levels()->m_levelInfo->m_transitionContent->changeVideo("Content/Videos/ToKitchen.ogg",
                                                                     "to the kitchen");
             levels()->transitionToNextLevel("Content/Levels/L1Kitchen.irr");
             ASSERT_TRUE(frameUntil([&] { return levels()->m_showingTransitionContent; }, 120));
             for (int i = 0; i < 12; ++i)
                 slowFrame(ms); // the clip's first second
             mouse(EMIE_LMOUSE_PRESSED_DOWN);
             slowFrame(ms);
             mouse(EMIE_LMOUSE_LEFT_UP);
             ASSERT_TRUE(frameUntil([&] { return !levels()->m_showingTransitionContent; }, 10));
             ASSERT_TRUE(levels()->m_fadingIn) << "the wipe opens on the kitchen";
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.enterRoom();
        float seen = 0.f;
        for (int i = 0; i < 80; ++i) {
            slowFrame(ms);
            if (roomInView() && cardUp(trigger(c.card)))
                seen += ms / 1000.f;
        }
        EXPECT_GE(seen, 4.f) << "the card rests in full view for most of its time";
    }
}

// ---------------------------------------------------------------- ink

TEST_F(RoomStart, RestartLeavesNoInkOfTheTryBefore)
{
    enter();
    auto* play = dynamic_cast<Screen_Game*>(screens()->m_screens[SCREEN_GAME]);
    ASSERT_NE(play, nullptr);
    Suspicion* meter = Suspicion::ofPlayer();
    ASSERT_NE(meter, nullptr);
    meter->m_level = 35.f;
    frames(2);
    ASSERT_FALSE(play->m_splatters.empty()) << "the rise splashed ink";

    tapKey(KEY_ESCAPE);
    ASSERT_EQ(current(), SCREEN_PAUSE);
    auto* notebook = dynamic_cast<Screen_Pause*>(screens()->current());
    ASSERT_TRUE(frameUntil([&] { return idle(SCREEN_PAUSE); }, 90));
    click(notebook->m_buttons[Screen_Pause::SLOT_RESTART]);
    ASSERT_TRUE(notebook->m_showConfirmation);
    click(notebook->m_yesButton); // the room starts again and its first frame is drawn
    ASSERT_EQ(current(), SCREEN_GAME);
    EXPECT_TRUE(play->m_splatters.empty());
    if (play->m_inkLayer) {
        EXPECT_EQ(play->m_inkLayer->count(), 0u);
        EXPECT_EQ(play->m_inkLayer->inkedTiles(), 0u) << "the frame drew ink";
    }
}

}
