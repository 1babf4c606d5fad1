// The screen manager: which screen is current, the outgoing screen, switches asked
// for during an update, and the lose rule.
#include "ScreenFixture.h"
#include "screens/Screen_Game.h"
#include "screens/Screen_YOULOSE.h"

#include <string>

using namespace irr;
using namespace screentest;

namespace {

// Shared record of RecScreen calls, cleared by each test's SetUp and again between checks.
std::vector<std::string> g_log;

// Records its calls; its update can ask for a switch.
struct RecScreen : Screen {
    std::string name;
    // The state to switch to during the next update; -1 asks for none.
    int switchTo = -1;
    // Set only while update runs, so an unload made from inside an update is logged as such.
    bool inUpdate = false;
    explicit RecScreen(const std::string& n) : name(n) {}
    void init() override { g_log.push_back(name + ".init"); Screen::init(); }
    void unload() override
    {
        g_log.push_back(name + (inUpdate ? ".unload-inside-update" : ".unload"));
        Screen::unload();
    }
    void update() override
    {
        inUpdate = true;
        g_log.push_back(name + ".update");
        // The switch is requested once and the request is then cleared, so later updates of this
        // screen do not repeat it.
        if (switchTo >= 0) {
            game.m_screenManager->switchScreen(eScreenState(switchTo));
            switchTo = -1;
        }
        Screen::update();
        inUpdate = false;
    }
    // Draw only logs and draws nothing.
    void draw() override { g_log.push_back(name + ".draw"); }
};

class ManagerTest : public ScreenTest {
protected:
    // Deletes whatever screen fills the slot, puts a fresh recording screen there and returns it
    // for the test to steer.
    RecScreen* replace(eScreenState slot, const std::string& name)
    {
        delete screens->m_screens[slot];
        RecScreen* s = new RecScreen(name);
        screens->m_screens[slot] = s;
        return s;
    }
    void SetUp() override
    {
        ScreenTest::SetUp();
        // Cleared after the base set-up so the log holds only what the test itself causes.
        g_log.clear();
    }
};

TEST_F(ManagerTest, StartsOnTheSplashAndOnlyTheGameScreenRunsTheWorld)
{
    EXPECT_EQ(screens->m_currentState, SCREEN_SPLASH);
    EXPECT_EQ(screens->m_outgoingScreen, nullptr);
    EXPECT_FALSE(screens->isMouseVisible());
    // isEmpty holds only on the game screen; the pointer shows on the menu, pause, blank and
    // failure screens but not on the game or credits.
    const struct {
        eScreenState state;
        bool empty, mouse;
    } table[] = {
        {SCREEN_MAIN, false, true},    {SCREEN_GAME, true, false},      {SCREEN_PAUSE, false, true},
        {SCREEN_BLANK, false, true},   {SCREEN_YOU_LOSE, false, true},  {SCREEN_CREDITS, false, false},
        {SCREEN_GAME, true, false},
    };
    for (auto& row : table) {
        screens->switchScreen(row.state);
        EXPECT_EQ(screens->m_currentState, row.state);
        EXPECT_EQ(screens->isEmpty(), row.empty) << row.state;
        EXPECT_EQ(screens->isMouseVisible(), row.mouse) << row.state;
    }
}

TEST_F(ManagerTest, ASwitchAskedForDuringAnUpdateRunsAfterItReturns)
{
    RecScreen* a = replace(SCREEN_MAIN, "a");
    replace(SCREEN_BLANK, "b");
    screens->switchScreen(SCREEN_MAIN);
    g_log.clear();
    // a asks for the blank screen from inside its own update.
    a->switchTo = SCREEN_BLANK;
    screens->update();
    // The left screen is updated again in the same step, as the outgoing screen.
    const std::vector<std::string> expected = {"a.update", "a.unload", "b.init", "a.update"};
    // a's unload is logged as plain .unload and not as inside-update, so the switch waited until
    // update had returned.
    EXPECT_EQ(g_log, expected);
    EXPECT_EQ(screens->m_currentState, SCREEN_BLANK);
    EXPECT_EQ(screens->m_outgoingScreen, a);

    g_log.clear();
    screens->draw();
    EXPECT_EQ(g_log, (std::vector<std::string>{"a.draw", "b.draw"})) << "the outgoing screen is drawn under";

    // It stays outgoing until its fade-out ends (51 steps from 255), then is forgotten.
    int steps = 1;
    while (screens->m_outgoingScreen && steps < 100)
        screens->update(), ++steps;
    EXPECT_EQ(steps, 51);
    g_log.clear();
    screens->update();
    screens->draw();
    // Once a is forgotten, only b is updated and drawn.
    EXPECT_EQ(g_log, (std::vector<std::string>{"b.update", "b.draw"}));
}

TEST_F(ManagerTest, ASecondSwitchReplacesTheOutgoingScreen)
{
    RecScreen* a = replace(SCREEN_MAIN, "a");
    RecScreen* b = replace(SCREEN_BLANK, "b");
    screens->switchScreen(SCREEN_MAIN);
    screens->switchScreen(SCREEN_BLANK);
    // Each switch makes the screen just left the outgoing one.
    EXPECT_EQ(screens->m_outgoingScreen, a);
    screens->switchScreen(SCREEN_CREDITS);
    EXPECT_EQ(screens->m_outgoingScreen, b);
    // The earlier one finishing its fade does not cut the later one's.
    a->initNoTransition(TRANSITION_OUT);
    a->update();
    EXPECT_EQ(screens->m_outgoingScreen, b);
}

TEST_F(ManagerTest, GameScreenOpensAndClosesWithoutAFade)
{
    screens->switchScreen(SCREEN_GAME);
    step();
    EXPECT_EQ(screens->m_outgoingScreen, nullptr) << "the splash left idle: nothing to fade";
    pressEscape();
    step();
    EXPECT_EQ(screens->m_currentState, SCREEN_PAUSE);
    // Opening the pause plays the paper-menu sound once.
    EXPECT_EQ(sound->count(SOUND_PAPER_MENU), 1);
    EXPECT_EQ(screens->m_outgoingScreen, nullptr) << "the game screen stops being outgoing within the step";
}

// ---------------------------------------------------------------- losing

TEST_F(ManagerTest, ReachingOneHundredOnTheGameScreenLosesTheLevelOnce)
{
    const struct {
        float level;
        eScreenState screen;
        bool loses;
        eScreenState after;
    } cases[] = {
        {99.99f, SCREEN_GAME, false, SCREEN_GAME},
        {100.0f, SCREEN_GAME, true, SCREEN_YOU_LOSE},
        {140.0f, SCREEN_GAME, true, SCREEN_YOU_LOSE},
        {100.0f, SCREEN_PAUSE, false, SCREEN_PAUSE},
        // Without their clip the credits run on until the player quits them.
        {100.0f, SCREEN_CREDITS, false, SCREEN_CREDITS},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.level);
        SCOPED_TRACE(int(c.screen));
        // Each case adds its own player, switches screen, sets the level and then runs one step.
        FakeBody* body = addPlayer();
        screens->switchScreen(c.screen);
        body->m_suspicion.m_level = c.level;
        step();
        if (c.loses) {
            EXPECT_EQ(screens->m_currentState, SCREEN_YOU_LOSE);
            EXPECT_EQ(game.m_player, nullptr) << "the lost level is gone";
            EXPECT_FALSE(screens->isEmpty());
        } else {
            EXPECT_EQ(screens->m_currentState, c.after);
            EXPECT_EQ(body->m_suspicion.m_level, c.level);
            // A case that does not lose deletes its player so that the next case adds a fresh one.
            delete game.m_player;
            game.m_player = nullptr;
        }
    }
}

TEST_F(ManagerTest, NoLoseCheckInTheStepThatOpensThePause)
{
    FakeBody* body = addPlayer();
    screens->switchScreen(SCREEN_GAME);
    step();
    // The level reaches 100 in the same step in which Escape opens the pause.
    body->m_suspicion.m_level = 100.f;
    pressEscape();
    step();
    EXPECT_EQ(screens->m_currentState, SCREEN_PAUSE);
    // The level is untouched and the player is kept, so no lose check ran.
    EXPECT_EQ(body->m_suspicion.m_level, 100.f);
    EXPECT_EQ(game.m_player, body);
}

}
