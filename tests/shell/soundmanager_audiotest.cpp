// The sound manager over the game's own event project (tests run in the build
// folder, where Content/Audio/ is generated).
#include "shell/Game.h"
#include "shell/SoundManager.h"
#include "shell/Timer.h"
#include "shell/audio/AudioDevice.h"
#include "shell/audio/EventSystem.h"
#include "physics/CameraManager.h"
#include "physics/ITideBodyNode.h"
#include "TestUtil.h"

#include <AL/al.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <memory>
#include <unistd.h>

using namespace irr;

namespace {

// make() sets this, so the no-output-device test can tell that an earlier test in the same process
// has already opened OpenAL, and skip.
bool g_openedHere = false;

// A player body that can be built with no parent and no scene manager; tests set its heading
// through forward.
class FakeBody : public ITideBodyNode {
public:
    FakeBody() : ITideBodyNode(nullptr, nullptr) {}
    core::vector3df forward{1, 0, 0};
    core::vector3df getForward() override { return forward; }
    void render() override {}
    const core::aabbox3df& getBoundingBox() const override { return m_box; }

private:
    core::aabbox3df m_box;
};

// A camera whose position the test sets directly; the listener test reads only getPosition.
class FakeCamera : public CameraManager {
public:
    core::vector3df position;
    core::vector3df getPosition() const override { return position; }
};

// Each test drives a SoundManager through the global game object, wiring in a null Irrlicht
// device, a log catcher and a hand-driven timer.
class SoundManagerTest : public ::testing::Test {
protected:
    IrrlichtDevice* device = nullptr;
    std::unique_ptr<testutil::LogCatcher> log;
    Timer timer{nullptr, 0.0167f, L"test"};

    void SetUp() override
    {
        // Once the OpenAL output driver has been changed in this process, every later test here is
        // skipped, because the device they would open is not the real one.
        if (testutil::audioOutputSwitched())
            GTEST_SKIP() << "OpenAL's output was switched earlier in this process; ctest runs this alone";
        device = testutil::createNullDevice();
        ASSERT_NE(nullptr, device);
        log.reset(new testutil::LogCatcher(device));
        game.m_device = device;
        game.m_frameTimer = &timer;
        // Half a second per update, so each update() moves a fade by 0.5 / length of the fade.
        timer.m_deltaTime = 0.5f;
        timer.m_totalTime = 0.0;
    }
    void TearDown() override
    {
        // device stays null when SetUp skipped, and there is then nothing to undo.
        if (!device)
            return; // skipped
        // The game object is global and outlives the test, so pointers to this test's device,
        // timer and fakes are cleared before they go away.
        game.m_device = nullptr;
        game.m_frameTimer = nullptr;
        game.m_player = nullptr;
        game.m_cameraManager = nullptr;
        log.reset();
        device->drop();
    }
    std::unique_ptr<SoundManager> make(bool disabled = false)
    {
        g_openedHere = true;
        return std::unique_ptr<SoundManager>(new SoundManager(disabled));
    }
    // rfind with position 0 only matches at the start, so this keeps just the lines that begin
    // with the error prefix.
    std::vector<std::string> errorLines() const
    {
        std::vector<std::string> out;
        for (const std::string& l : log->lines)
            if (l.rfind("FMOD ERROR: ", 0) == 0)
                out.push_back(l);
        return out;
    }
    // The getters start from -1, so a call that fails to write a value shows up as -1 rather than
    // as a plausible level.
    static float volumeOf(tideaudio::Event* e)
    {
        float v = -1.f;
        e->getVolume(&v);
        return v;
    }
    static float valueOf(tideaudio::EventParameter* p)
    {
        float v = -1.f;
        p->getValue(&v);
        return v;
    }
    static int stateOf(tideaudio::Event* e)
    {
        int s = 0;
        e->getState(&s);
        return s;
    }
};

TEST_F(SoundManagerTest, LoadsTheEffectsAndStartsTheMusic)
{
    auto sm = make();
    ASSERT_FALSE(sm->m_disabled);
    // The streamed message is only evaluated when the check fails, so indexing [0] happens only
    // when there is at least one line.
    EXPECT_TRUE(errorLines().empty()) << errorLines()[0];
    // Slots 1 to 9 hold no event, and every slot from SOUND_WALK up to SOUND_COUNT is loaded.
    for (int id = 1; id < 10; ++id)
        EXPECT_EQ(nullptr, sm->m_events[id]) << id;
    for (int id = SOUND_WALK; id < SOUND_COUNT; ++id)
        EXPECT_NE(nullptr, sm->m_events[id]) << id;
    ASSERT_NE(nullptr, sm->m_events[SOUND_MUSIC]);
    EXPECT_EQ(tideaudio::EVENT_STATE_PLAYING, stateOf(sm->m_events[SOUND_MUSIC]));
    ASSERT_NE(nullptr, sm->m_suspicionParameter);
    ASSERT_NE(nullptr, sm->m_challengesParameter);
    ASSERT_NE(nullptr, sm->m_levelAreaParameter);
    EXPECT_EQ(0.f, valueOf(sm->m_suspicionParameter));

    EXPECT_TRUE(sm->playEvent(SOUND_HOVER));
    EXPECT_EQ(tideaudio::EVENT_STATE_PLAYING, stateOf(sm->m_events[SOUND_HOVER]));
    // Called through a plain reference; id 0 reaches the music slot, and the music keeps playing
    // with no error.
    SoundManager& asGameSeesIt = *sm;
    asGameSeesIt.playEvent(0); // the game's start of the music
    EXPECT_EQ(tideaudio::EVENT_STATE_PLAYING, stateOf(sm->m_events[SOUND_MUSIC]));
    EXPECT_TRUE(errorLines().empty());

    sm->setSFXVolume(0.3f);
    EXPECT_FLOAT_EQ(0.3f, sm->getSFXVolume());
    EXPECT_FLOAT_EQ(0.3f, sm->m_sfxVolume);
}

// Each bad call below adds exactly one error line, in order. Asking for a parameter the event
// lacks logs nothing, and neither does setParameter on a null event.
TEST_F(SoundManagerTest, FailuresWriteOneLogLineEach)
{
    auto sm = make();
    tideaudio::Event* hover = sm->m_events[SOUND_HOVER];

    EXPECT_FALSE(sm->playEvent(eSound(5))); // an empty slot
    EXPECT_EQ(nullptr, sm->initNewEvent("Tidesound/levels/nowhere"));
    sm->setVolume(hover, NAN);
    EXPECT_FALSE(sm->setEvent3D(nullptr, nullptr, nullptr, nullptr));
    core::vector3df p(1, 2, 3);
    EXPECT_TRUE(sm->setEvent3D(hover, &p, &p, &p));
    sm->setParameter(hover, "Material", 2.f); // no such parameter: nothing to set, nothing logged
    sm->setParameter(nullptr, "Material", 2.f);
    // Asking for a path that is already loaded hands back the same event object that is stored in
    // its slot.
    EXPECT_EQ(hover, sm->initNewEvent("Tidesound/menu/hover"));

    std::vector<std::string> expected = {
        "FMOD ERROR: An invalid object was used.",
        "FMOD ERROR: No event has this path.: Tidesound/levels/nowhere",
        "FMOD ERROR: An invalid parameter was passed to this function.",
        "FMOD ERROR: An invalid object was used.",
    };
    EXPECT_EQ(expected, errorLines());
}

// levels and running hold one entry per update, giving the music level and whether the fade's flag
// is still set after that update.
struct FadeCase {
    const char* name;
    float startLevel;
    bool in;
    float seconds;
    std::vector<float> levels; // after each step of 0.5 s
    std::vector<bool> running;
};

// Each update moves the level by 0.5 / seconds. Out over 2 s steps 1, 0.75, 0.5, 0.25, 0, and the
// flag clears on the update after the level reaches 0. Over 0.75 s the level passes 1 (1.333)
// before it is pinned to 1.
TEST_F(SoundManagerTest, FadesStepTheMusicVolume)
{
    const FadeCase cases[] = {
        {"out over 2 s", 1.f, false, 2.f, {0.75f, 0.5f, 0.25f, 0.f, 0.f}, {true, true, true, true, false}},
        {"in over 1 s", 0.f, true, 1.f, {0.5f, 1.f, 1.f}, {true, true, false}},
        {"in over 0.75 s overshoots once", 0.f, true, 0.75f, {0.5f / 0.75f, 1.f / 0.75f, 1.f},
         {true, true, false}},
        {"in of no length ends at once", 0.f, true, 0.f, {1.f}, {false}},
        {"in while loud is ignored", 0.95f, true, 1.f, {0.95f}, {false}},
        {"out while quiet is ignored", 0.05f, false, 1.f, {0.05f}, {false}},
    };
    auto sm = make();
    sm->setSFXVolume(0.8f);
    tideaudio::Event* music = sm->m_events[SOUND_MUSIC];
    for (const FadeCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A case can end with its flag still set, so both flags are cleared to stop it carrying
        // into the next case.
        sm->m_fadingIn = sm->m_fadingOut = false;
        sm->m_musicLevel = c.startLevel;
        // The event volume is the music level times the effects volume of 0.8, so the event starts
        // out matching the level set on the line above.
        music->setVolume(c.startLevel * 0.8f);
        if (c.in)
            sm->fadeMusicIn(c.seconds);
        else
            sm->fadeMusicOut(c.seconds);
        for (size_t i = 0; i < c.levels.size(); ++i) {
            sm->update();
            EXPECT_FLOAT_EQ(c.levels[i], sm->m_musicLevel) << "step " << i;
            EXPECT_EQ(c.running[i], c.in ? sm->m_fadingIn : sm->m_fadingOut) << "step " << i;
            // the kit keeps an event volume within 0..1
            EXPECT_FLOAT_EQ(std::min(std::max(c.levels[i] * 0.8f, 0.f), 1.f), volumeOf(music)) << "step " << i;
        }
    }

    // After a fade-out a second one waits for a fade-in to raise the level.
    sm->m_musicLevel = 0.f;
    // At level 0 a fade-out does not start.
    sm->fadeMusicOut(1.f);
    EXPECT_FALSE(sm->m_fadingOut);
    // The two updates bring the level to 1 and then end the fade-in, so the fade-out below starts
    // and neither flag is left fighting the other.
    sm->fadeMusicIn(0.5f);
    sm->update();
    sm->update();
    sm->fadeMusicOut(1.f);
    EXPECT_TRUE(sm->m_fadingOut);
    EXPECT_FALSE(sm->m_fadingIn);

    // With the effects silenced the fades drive the music to silence too.
    sm->setSFXVolume(0.f);
    EXPECT_FLOAT_EQ(0.f, sm->getSFXVolume());
    sm->update();
    EXPECT_FLOAT_EQ(0.f, volumeOf(music));
    EXPECT_TRUE(errorLines().empty());
}

// Suspicion is clamped at 100, so 250 reads back as 100.
TEST_F(SoundManagerTest, MusicParametersFollowTheGame)
{
    auto sm = make();
    sm->setMusicParameter(40.f);
    EXPECT_FLOAT_EQ(40.f, valueOf(sm->m_suspicionParameter));
    sm->setMusicParameter(250.f);
    EXPECT_FLOAT_EQ(100.f, valueOf(sm->m_suspicionParameter));
    sm->setLevelAreaParameter(1.f);
    EXPECT_FLOAT_EQ(1.f, valueOf(sm->m_levelAreaParameter));

    // "Challenges completed" is the total time in minutes, at most 3.9.
    const struct {
        double total;
        float value;
    } steps[] = {{0.0, 0.f}, {90.0, 1.5f}, {234.0, 3.9f}, {100000.0, 3.9f}};
    for (const auto& s : steps) {
        timer.m_totalTime = s.total;
        sm->update();
        EXPECT_FLOAT_EQ(s.value, valueOf(sm->m_challengesParameter)) << s.total;
    }
    EXPECT_TRUE(errorLines().empty());
}

// OpenAL's z axis points the other way from the game's, so each position and heading comes back
// with z negated; (1, 2, 3) reads as (1, 2, -3).
TEST_F(SoundManagerTest, ListenerSitsBetweenCameraAndPlayer)
{
    auto sm = make();
    core::vector3df start(1, 2, 3), zero(0, 0, 0);
    sm->m_eventSystem->set3DListenerAttributes(0, &start, &zero, &zero, &zero);
    auto listener = []() {
        // An OpenAL orientation is six floats, the "at" vector followed by "up"; only "at" is
        // compared.
        ALfloat p[3], o[6];
        alGetListenerfv(AL_POSITION, p);
        alGetListenerfv(AL_ORIENTATION, o);
        return std::make_pair(core::vector3df(p[0], p[1], p[2]), core::vector3df(o[0], o[1], o[2]));
    };

    sm->update(); // no player: the listener stays put
    EXPECT_EQ(core::vector3df(1, 2, -3), listener().first);

    FakeBody body;
    body.setPosition(core::vector3df(10, 0, 4));
    game.m_player = &body;
    sm->update(); // a player but no camera yet: listen from the body
    EXPECT_EQ(core::vector3df(10, 0, -4), listener().first);
    EXPECT_EQ(core::vector3df(1, 0, 0), listener().second);

    FakeCamera camera;
    camera.position = core::vector3df(0, 6, 0);
    game.m_cameraManager = &camera;
    body.forward = core::vector3df(0, 0, 1);
    sm->update();
    // Midway between the body (10, 0, 4) and the camera (0, 6, 0) is (5, 3, 2), which reads back
    // as (5, 3, -2).
    EXPECT_EQ(core::vector3df(5, 3, -2), listener().first);
    EXPECT_EQ(core::vector3df(0, 0, -1), listener().second);
    body.forward = core::vector3df(0, 0, 0); // a body with no heading yet
    sm->update();
    // A zero heading keeps the last orientation rather than passing a zero "at" vector on to
    // OpenAL.
    EXPECT_EQ(core::vector3df(0, 0, -1), listener().second);
    EXPECT_TRUE(errorLines().empty());
}

// Destroying the manager leaves the OpenAL device open with no users, and a new manager opens its
// events on the same ALCdevice.
TEST_F(SoundManagerTest, AGameRestartKeepsTheSharedDevice)
{
    auto first = make();
    ASSERT_FALSE(first->m_disabled);
    ALCdevice* device = tideaudio::AudioDevice::device();
    first.reset();
    EXPECT_TRUE(tideaudio::AudioDevice::isOpen());
    EXPECT_EQ(0, tideaudio::AudioDevice::users());
    auto second = make();
    ASSERT_FALSE(second->m_disabled);
    EXPECT_EQ(device, tideaudio::AudioDevice::device());
    EXPECT_EQ(tideaudio::EVENT_STATE_PLAYING, stateOf(second->m_events[SOUND_MUSIC]));
    EXPECT_TRUE(second->playEvent(SOUND_GRAB));
    EXPECT_TRUE(errorLines().empty());
}

// ---------------------------------------------------------------- sound off

// Everything returns at once; only the fade starters still move their state.
void expectSilent(SoundManager& sm)
{
    EXPECT_TRUE(sm.m_disabled);
    EXPECT_EQ(nullptr, sm.m_eventSystem);
    EXPECT_FALSE(sm.playEvent(SOUND_HOVER));
    sm.playEvent(0);
    EXPECT_EQ(nullptr, sm.initNewEvent("Tidesound/menu/hover"));
    // Switched off by the game it is silent; otherwise the volume stays for video sound.
    EXPECT_FLOAT_EQ(sm.m_switchedOff ? 0.f : 1.f, sm.getSFXVolume());
    sm.setSFXVolume(0.5f);
    EXPECT_FLOAT_EQ(sm.m_switchedOff ? 0.f : 0.5f, sm.getSFXVolume());
    core::vector3df p(1, 2, 3);
    EXPECT_FALSE(sm.setEvent3D(nullptr, &p, &p, &p));
    sm.setMusicParameter(10.f);
    sm.setLevelAreaParameter(1.f);
    sm.update();
    // Even with sound disabled, the fade starter still sets its flag.
    sm.fadeMusicOut(1.f);
    EXPECT_TRUE(sm.m_fadingOut);
    // A disabled manager never registers as a user of the shared device.
    EXPECT_EQ(0, tideaudio::AudioDevice::users());
}

TEST_F(SoundManagerTest, SwitchedOffByTheGame)
{
    auto sm = make(true);
    expectSilent(*sm);
    EXPECT_TRUE(errorLines().empty());
}

// The manager looks for Content/Audio/Tidesound.fev relative to the working folder, so each case
// moves into a temporary folder, runs there, and moves back.
TEST_F(SoundManagerTest, MissingOrMalformedProjectPlaysNothingWithOneLineAndKeepsTheVolume)
{
    const struct {
        const char* project; // null: no project file at all
        const char* line;
    } cases[] = {
        {nullptr, "FMOD ERROR: File not found.: Content/Audio/Tidesound.fev"},
        {"project Tidesound\nevent menu/hover\n  sound hover.ogg\n  echo 3\n",
         "FMOD ERROR: The event project is malformed.: Tidesound.fev:4: unknown keyword \"echo\""},
    };
    char here[4096];
    ASSERT_NE(nullptr, ::getcwd(here, sizeof(here)));
    for (const auto& c : cases) {
        testutil::TempFolder dir;
        ::mkdir(dir.file("Content").c_str(), 0755);
        ::mkdir(dir.file("Content/Audio").c_str(), 0755);
        if (c.project)
            dir.write("Content/Audio/Tidesound.fev", c.project);
        ASSERT_EQ(0, ::chdir(dir.path().c_str()));
        // Cleared so the comparison sees only the line logged by this case.
        log->lines.clear();
        {
            auto sm = make();
            // A failed load is not a switch-off by the game, so the volume stays at 1.
            EXPECT_FALSE(sm->m_switchedOff);
            expectSilent(*sm);
        }
        ASSERT_EQ(0, ::chdir(here));
        EXPECT_EQ(std::vector<std::string>{c.line}, errorLines());
    }
}

TEST_F(SoundManagerTest, NoOutputDeviceSwitchesSoundOffWithOneLine)
{
    // The driver choice only takes effect before OpenAL first opens a device, so this test needs a
    // process in which nothing has opened one yet.
    if (g_openedHere || tideaudio::AudioDevice::isOpen() || testutil::audioOutputSwitched())
        GTEST_SKIP() << "OpenAL was opened earlier in this process; ctest runs this alone";
    ::setenv("ALSOFT_DRIVERS", "no-such-output", 1);
    // Recorded so that SetUp skips every later test in this process, since no real output device
    // can be opened any more.
    testutil::markAudioOutputSwitched();
    auto sm = make();
    expectSilent(*sm);
    EXPECT_EQ(std::vector<std::string>{"FMOD ERROR: No audio output device could be opened."}, errorLines());
}

}
