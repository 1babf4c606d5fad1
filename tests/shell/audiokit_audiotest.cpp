// The audio event kit on OpenAL Soft (ALSOFT_DRIVERS=null unless a test says
// otherwise): events, instances, voices, the listener and the shared device.
#include "shell/audio/AudioDevice.h"
#include "shell/audio/EventSystem.h"
#include "shell/audio/OggStream.h"
#include "TestUtil.h"

#include <AL/al.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <set>
#include <thread>

using namespace tideaudio;
using namespace irr;

namespace {

// Project text for the loader. click plays at 0.5 volume. loop may have 64 instances. fading fades
// out over 0.05 s. knock has two parameters, a gain curve and distances 2 and 50. music has two
// layers. broken names a sound that SetUp never copies.
const char* const kProject =
    "project T\n"
    "event click\n"
    "  sound shortclick.ogg\n"
    "  volume 0.5\n"
    "event loop\n"
    "  sound hover.ogg\n"
    "  loop\n"
    "  instances 64\n"
    "event fading\n"
    "  sound hover.ogg\n"
    "  loop\n"
    "  fadeout 0.05\n"
    "event knock\n"
    "  parameter Material 0 3\n"
    "  parameter Velocity 0 25\n"
    "  sound walk.ogg\n"
    "  sound footdrop.ogg\n"
    "  select Material\n"
    "  gain Velocity 0 0 20 1\n"
    "  3d 2 50\n"
    "  loop\n"
    "event music\n"
    "  loop\n"
    "  parameter Suspicion 0 100\n"
    "  layer music_base.ogg\n"
    "  layer music_tension.ogg gain Suspicion 0 0 100 1\n"
    "event broken\n"
    "  sound missing.ogg\n";

void copyMedia(const testutil::TempFolder& dir, const char* name)
{
    // Copies one built media file byte for byte into the temporary folder under the same name.
    std::ifstream in(testutil::buildFolder() + "/Content/Audio/" + name, std::ios::binary);
    std::ofstream out(dir.file(name), std::ios::binary);
    out << in.rdbuf();
}

// Tests that switch OpenAL's output must run before anything opened it in
// this process: ctest runs every test in a process of its own.
bool g_openedHere = false;

// Each test gets a fresh folder holding the project and media, and a system set up for 64 voices
// with that project loaded.
class AudioKit : public ::testing::Test {
protected:
    testutil::TempFolder dir;
    EventSystem* sys = nullptr;

    void SetUp() override
    {
        // Once the output has been switched in this process, the kit cannot be relied on to run on
        // the null driver.
        if (testutil::audioOutputSwitched())
            GTEST_SKIP() << "OpenAL's output was switched earlier in this process; ctest runs this alone";
        dir.write("t.fev", kProject);
        for (const char* f : {"shortclick.ogg", "hover.ogg", "walk.ogg", "footdrop.ogg",
                              "music_base.ogg", "music_tension.ogg"})
            copyMedia(dir, f);
        g_openedHere = true;
        // The order is create, init, media path, load; SystemCallsCheckTheirOrder shows that load
        // before init is refused.
        ASSERT_EQ(RESULT_OK, createEventSystem(&sys));
        ASSERT_EQ(RESULT_OK, sys->init(64));
        ASSERT_EQ(RESULT_OK, sys->setMediaPath(dir.path().c_str()));
        ASSERT_EQ(RESULT_OK, sys->load("t.fev")) << sys->lastError();
    }
    void TearDown() override
    {
        // sys stays null when SetUp skipped or failed before creation.
        if (sys)
            sys->release();
    }

    // Looks up the event in mode 0; a failed lookup is recorded as a test failure and the result
    // is returned as it is.
    Event* get(const char* path)
    {
        Event* e = nullptr;
        EXPECT_EQ(RESULT_OK, sys->getEvent(path, 0, &e)) << path;
        return e;
    }
    static int state(Event* e)
    {
        int s = 0;
        EXPECT_EQ(RESULT_OK, e->getState(&s));
        return s;
    }
    // Reads a float property of one voice's OpenAL source. The -1 start cannot be taken for any
    // gain or distance the tests expect.
    static float sourceFloat(Event* e, ALenum what, int voice = 0)
    {
        ALfloat v = -1.f;
        alGetSourcef(e->voiceSource(voice), what, &v);
        return v;
    }
    static core::vector3df sourceVec(Event* e, ALenum what)
    {
        ALfloat v[3] = {};
        alGetSourcefv(e->voiceSource(0), what, v);
        return core::vector3df(v[0], v[1], v[2]);
    }
};

TEST_F(AudioKit, LookupStartRestartStopAndState)
{
    Event* click = get("T/click");
    ASSERT_NE(nullptr, click);
    // Repeated lookups return the same instance when the project sets no instance count.
    EXPECT_EQ(click, get("T/click")); // one instance unless the project asks for more
    // Preset to a non-null value so the check below sees a failed lookup clear it.
    Event* none = click;
    EXPECT_EQ(RESULT_EVENT_NOT_FOUND, sys->getEvent("T/nothing", 0, &none));
    EXPECT_EQ(nullptr, none);
    // Names need the project prefix "T/".
    EXPECT_EQ(RESULT_EVENT_NOT_FOUND, sys->getEvent("click", 0, &none));

    Event* e = get("T/loop");
    EXPECT_EQ(EVENT_STATE_READY, state(e));
    ASSERT_EQ(RESULT_OK, e->start());
    EXPECT_EQ(EVENT_STATE_PLAYING, state(e));
    EXPECT_EQ(1, sys->voicesInUse());
    ASSERT_EQ(RESULT_OK, e->start()); // again from the top, same voice count
    EXPECT_EQ(EVENT_STATE_PLAYING, state(e));
    EXPECT_EQ(1, sys->voicesInUse());
    EXPECT_EQ(RESULT_OK, e->stop());
    EXPECT_EQ(EVENT_STATE_READY, state(e));
    EXPECT_EQ(0, sys->voicesInUse());
    EXPECT_EQ(RESULT_OK, e->stop()); // stopping a stopped event is harmless
}

TEST_F(AudioKit, StopFadesOutOverTheEventsFadeOut)
{
    double now = 100.0;
    // The system takes time from this clock, so the fade can be stepped exactly.
    sys->setClock([&now] { return now; });
    Event* e = get("T/fading"); // fades out over 0.05 s
    ASSERT_EQ(RESULT_OK, e->start());
    ASSERT_EQ(RESULT_OK, sys->update());
    EXPECT_EQ(RESULT_OK, e->stop(false));
    EXPECT_EQ(EVENT_STATE_PLAYING, state(e));
    now += 0.02;
    sys->update();
    // The fade is linear from gain 1: 1 - 0.02 / 0.05 = 0.6, and after 0.04 s it is 0.2.
    EXPECT_NEAR(0.6f, sourceFloat(e, AL_GAIN), 1e-3f);
    EXPECT_EQ(EVENT_STATE_PLAYING, state(e));
    now += 0.02;
    sys->update();
    EXPECT_NEAR(0.2f, sourceFloat(e, AL_GAIN), 1e-3f);
    now += 0.02;
    sys->update();
    // After 0.06 s the fade is over and the event is ready again.
    EXPECT_EQ(EVENT_STATE_READY, state(e));

    ASSERT_EQ(RESULT_OK, e->start());
    EXPECT_EQ(RESULT_OK, e->stop(true)); // immediate ignores the fade-out
    EXPECT_EQ(EVENT_STATE_READY, state(e));
}

TEST_F(AudioKit, PositionsVelocitiesAndTheListenerFlipZ)
{
    Event* e = get("T/knock");
    ASSERT_EQ(RESULT_OK, e->start());
    core::vector3df pos(1, 2, 3), vel(4, 5, 6), dir(0, 0, 1);
    ASSERT_EQ(RESULT_OK, e->set3DAttributes(&pos, &vel, &dir));
    // z is negated for sources and the listener alike: (1, 2, 3) becomes (1, 2, -3).
    EXPECT_EQ(core::vector3df(1, 2, -3), sourceVec(e, AL_POSITION));
    EXPECT_EQ(core::vector3df(4, 5, -6), sourceVec(e, AL_VELOCITY));
    EXPECT_FLOAT_EQ(2.f, sourceFloat(e, AL_REFERENCE_DISTANCE));
    EXPECT_FLOAT_EQ(50.f, sourceFloat(e, AL_MAX_DISTANCE));
    // Placed before it starts: kept for the start.
    e->stop(true);
    core::vector3df later(-7, 0, 9);
    ASSERT_EQ(RESULT_OK, e->set3DAttributes(&later, nullptr, nullptr));
    ASSERT_EQ(RESULT_OK, e->start());
    EXPECT_EQ(core::vector3df(-7, 0, -9), sourceVec(e, AL_POSITION));
    core::vector3df bad(NAN, 0, 0);
    // A NaN component is refused.
    EXPECT_EQ(RESULT_INVALID_PARAM, e->set3DAttributes(&bad, nullptr, nullptr));

    core::vector3df lp(10, 1, 20), lv(0, 0, 2), fwd(1, 0, 0), up(0, 1, 0), zero(0, 0, 0);
    ASSERT_EQ(RESULT_OK, sys->set3DListenerAttributes(0, &lp, &lv, &fwd, &up));
    ALfloat p[3], v[3], o[6];
    alGetListenerfv(AL_POSITION, p);
    alGetListenerfv(AL_VELOCITY, v);
    alGetListenerfv(AL_ORIENTATION, o);
    EXPECT_EQ(core::vector3df(10, 1, -20), core::vector3df(p[0], p[1], p[2]));
    EXPECT_EQ(core::vector3df(0, 0, -2), core::vector3df(v[0], v[1], v[2]));
    // Forward (1, 0, 0) has no z, so it comes through unchanged.
    EXPECT_EQ(core::vector3df(1, 0, 0), core::vector3df(o[0], o[1], o[2]));
    // A zero forward and up (nothing known yet) become a usable orientation.
    ASSERT_EQ(RESULT_OK, sys->set3DListenerAttributes(0, &zero, &zero, &zero, &zero));
    alGetListenerfv(AL_ORIENTATION, o);
    // Zero vectors give forward (0, 0, -1) and up (0, 1, 0).
    EXPECT_EQ(core::vector3df(0, 0, -1), core::vector3df(o[0], o[1], o[2]));
    EXPECT_EQ(core::vector3df(0, 1, 0), core::vector3df(o[3], o[4], o[5]));
    // Only listener 0 is accepted.
    EXPECT_EQ(RESULT_INVALID_PARAM, sys->set3DListenerAttributes(1, &zero, &zero, &zero, &zero));
}

TEST_F(AudioKit, MasterEventVolumeAndParameterGainsMultiplyPerSource)
{
    EventCategory* master = nullptr;
    ASSERT_EQ(RESULT_OK, sys->getCategory("master", &master));
    EventCategory* other = master;
    // Only the master category exists; a failed lookup clears the preset pointer.
    EXPECT_EQ(RESULT_CATEGORY_NOT_FOUND, sys->getCategory("music", &other));
    EXPECT_EQ(nullptr, other);

    Event* click = get("T/click"); // project volume 0.5
    ASSERT_EQ(RESULT_OK, click->start());
    EXPECT_FLOAT_EQ(0.5f, sourceFloat(click, AL_GAIN));
    ASSERT_EQ(RESULT_OK, master->setVolume(0.5f));
    // A source's gain is project volume × category × event volume: 0.5 × 0.5 = 0.25, then × 0.4 =
    // 0.1.
    EXPECT_FLOAT_EQ(0.25f, sourceFloat(click, AL_GAIN)); // a playing sound follows at once
    ASSERT_EQ(RESULT_OK, click->setVolume(0.4f));
    EXPECT_FLOAT_EQ(0.1f, sourceFloat(click, AL_GAIN));
    ALfloat listenerGain = 0.f;
    alGetListenerf(AL_GAIN, &listenerGain);
    EXPECT_FLOAT_EQ(1.f, listenerGain); // video sound scales itself
    float v = 0.f;
    master->getVolume(&v);
    EXPECT_FLOAT_EQ(0.5f, v);
    // Volumes above 1 are clamped to 1 and not refused.
    EXPECT_EQ(RESULT_OK, master->setVolume(3.f));
    master->getVolume(&v);
    EXPECT_FLOAT_EQ(1.f, v);
    EXPECT_EQ(RESULT_INVALID_PARAM, master->setVolume(NAN));

    Event* knock = get("T/knock");
    EventParameter *material = nullptr, *velocity = nullptr, *missing = nullptr;
    ASSERT_EQ(RESULT_OK, knock->getParameter("Material", &material));
    ASSERT_EQ(RESULT_OK, knock->getParameter("Velocity", &velocity));
    EXPECT_EQ(RESULT_PARAMETER_NOT_FOUND, knock->getParameter("Speed", &missing));
    EXPECT_EQ(nullptr, missing);
    velocity->setValue(5.f);
    material->setValue(0.f);
    ASSERT_EQ(RESULT_OK, knock->start());
    // The curve runs from gain 0 at Velocity 0 to gain 1 at Velocity 20, so 5 gives 0.25.
    EXPECT_FLOAT_EQ(0.25f, sourceFloat(knock, AL_GAIN));
    velocity->setValue(100.f); // clamped to the range's 25, beyond the curve's end
    EXPECT_FLOAT_EQ(1.f, sourceFloat(knock, AL_GAIN));
    velocity->getValue(&v);
    EXPECT_FLOAT_EQ(25.f, v);
    ALint first = 0, second = 0;
    // Buffer ids show which sample the voice holds.
    alGetSourcei(knock->voiceSource(0), AL_BUFFER, &first);
    material->setValue(1.f); // the material picks the sample at the next start
    ASSERT_EQ(RESULT_OK, knock->start());
    alGetSourcei(knock->voiceSource(0), AL_BUFFER, &second);
    EXPECT_NE(first, second);
    EXPECT_NE(0, second);
}

TEST_F(AudioKit, MusicLayersStreamTogetherAndFollowTheirParameter)
{
    Event* music = get("T/music");
    ASSERT_EQ(RESULT_OK, music->start());
    ASSERT_EQ(2, music->voiceCount());
    EXPECT_FLOAT_EQ(1.f, sourceFloat(music, AL_GAIN, 0));
    // Layer 1's gain follows Suspicion from 0 at 0 to 1 at 100, so it starts silent and 50 gives
    // 0.5.
    EXPECT_FLOAT_EQ(0.f, sourceFloat(music, AL_GAIN, 1));
    EventParameter* suspicion = nullptr;
    ASSERT_EQ(RESULT_OK, music->getParameter("Suspicion", &suspicion));
    suspicion->setValue(50.f);
    EXPECT_FLOAT_EQ(0.5f, sourceFloat(music, AL_GAIN, 1));
    // About 150 ms of updates, long enough for streaming to refill the queues.
    for (int i = 0; i < 5; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(30));
        ASSERT_EQ(RESULT_OK, sys->update());
    }
    EXPECT_EQ(EVENT_STATE_PLAYING, state(music));
    ALint queued = 0;
    alGetSourcei(music->voiceSource(0), AL_BUFFERS_QUEUED, &queued);
    EXPECT_GT(queued, 0);
}

TEST_F(AudioKit, SixtyFourVoicesThenTheOldestIsStolenButNeverTheMusic)
{
    Event* music = get("T/music"); // two voices
    ASSERT_EQ(RESULT_OK, music->start());
    std::vector<Event*> loops;
    // Music's two voices plus 62 loops fill all 64 voices.
    for (int i = 0; i < 62; ++i) {
        loops.push_back(get("T/loop"));
        ASSERT_EQ(RESULT_OK, loops.back()->start()) << i;
    }
    EXPECT_EQ(64, sys->voicesInUse());
    EXPECT_EQ(64, sys->voiceCapacity());
    for (Event* e : loops)
        EXPECT_EQ(EVENT_STATE_PLAYING, state(e));
    // Every lookup gave a distinct instance, since loop allows 64.
    EXPECT_EQ(loops.size(), std::set<Event*>(loops.begin(), loops.end()).size());

    Event* click = get("T/click");
    ASSERT_EQ(RESULT_OK, click->start());
    EXPECT_EQ(64, sys->voicesInUse());
    EXPECT_EQ(EVENT_STATE_PLAYING, state(click));
    // With no voice free, the oldest effect loses its voice and music keeps both of its voices.
    EXPECT_EQ(EVENT_STATE_READY, state(loops[0])); // the oldest effect went
    EXPECT_EQ(EVENT_STATE_PLAYING, state(loops[1]));
    EXPECT_EQ(2, music->voiceCount());

    // The next start steals the next oldest loop.
    ASSERT_EQ(RESULT_OK, get("T/fading")->start());
    EXPECT_EQ(EVENT_STATE_READY, state(loops[1]));
    EXPECT_EQ(EVENT_STATE_PLAYING, state(loops[2]));
    EXPECT_EQ(EVENT_STATE_PLAYING, state(music));
}

TEST_F(AudioKit, BrokenMediaIsReportedOnceAndPlaysAsNothing)
{
    Event* e = get("T/broken");
    ASSERT_NE(nullptr, e);
    // The missing file is reported on the first start only; later starts succeed and play nothing.
    EXPECT_EQ(RESULT_FILE_NOT_FOUND, e->start());
    EXPECT_EQ(RESULT_OK, e->start());
    EXPECT_EQ(EVENT_STATE_READY, state(e));
    EXPECT_EQ(0, sys->voicesInUse());
}

TEST_F(AudioKit, SystemCallsCheckTheirOrder)
{
    EXPECT_EQ(RESULT_INITIALIZED, sys->init(64));
    // A second load on the same system is refused.
    EXPECT_EQ(RESULT_INVALID_PARAM, sys->load("t.fev")); // one project per system
    EventSystem* fresh = nullptr;
    ASSERT_EQ(RESULT_OK, createEventSystem(&fresh));
    Event* e = nullptr;
    EXPECT_EQ(RESULT_UNINITIALIZED, fresh->getEvent("T/click", 0, &e));
    EXPECT_EQ(RESULT_UNINITIALIZED, fresh->load("t.fev"));
    EXPECT_EQ(RESULT_INVALID_PARAM, fresh->init(0));
    ASSERT_EQ(RESULT_OK, fresh->init(8));
    ASSERT_EQ(RESULT_OK, fresh->setMediaPath(dir.path().c_str()));
    EXPECT_EQ(RESULT_FILE_NOT_FOUND, fresh->load("none.fev"));
    dir.write("bad.fev", "project B\nevent x\n  sound a.ogg\n  pitch 2\n");
    EXPECT_EQ(RESULT_PROJECT_BAD, fresh->load("bad.fev"));
    EXPECT_EQ("bad.fev:4: unknown keyword \"pitch\"", fresh->lastError());
    EXPECT_EQ(RESULT_EVENT_NOT_FOUND, fresh->getEvent("B/x", 0, &e)); // nothing half-loaded
    EXPECT_EQ(RESULT_OK, fresh->load("t.fev"));                        // a good one still loads
    // Both systems share one device, which counts its users.
    EXPECT_EQ(2, tideaudio::AudioDevice::users());
    fresh->release();
    EXPECT_EQ(1, tideaudio::AudioDevice::users());
    // Codes outside the known range give a generic text.
    EXPECT_STREQ("Unknown error.", resultText(-1));
    EXPECT_STREQ("Unknown error.", resultText(RESULT_COUNT));
}

// ---------------------------------------------------------------- output switching

TEST(AudioOutput, NoDeviceMeansCreationFails)
{
    if (g_openedHere || AudioDevice::isOpen() || testutil::audioOutputSwitched())
        GTEST_SKIP() << "OpenAL was opened earlier in this process; ctest runs this alone";
    ::setenv("ALSOFT_DRIVERS", "no-such-output", 1);
    testutil::markAudioOutputSwitched();
    // A non-null value that is never dereferenced, so the test can see creation set it to null.
    EventSystem* sys = reinterpret_cast<EventSystem*>(1);
    EXPECT_EQ(RESULT_NO_DEVICE, createEventSystem(&sys));
    EXPECT_EQ(nullptr, sys);
    EXPECT_FALSE(AudioDevice::isOpen());
    EXPECT_EQ(0, AudioDevice::users());
}

// format 3 is the WAVE code for IEEE float samples.
struct Wav {
    int channels = 0, rate = 0, bits = 0, format = 0;
    std::vector<float> peak; // per frame, the loudest channel, 0..1
};

// Walks the RIFF chunks after the 12-byte header, taking the format fields from "fmt " and
// per-frame peaks from the first "data" chunk. It fails on a short file, a missing data chunk, or
// a data chunk that comes before the format. Sample sizes other than 16-bit, float32 and 8-bit
// count as silence.
bool readWav(const std::string& file, Wav& w)
{
    std::ifstream in(file, std::ios::binary);
    std::string data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (data.size() < 12 || data.compare(0, 4, "RIFF") != 0 || data.compare(8, 4, "WAVE") != 0)
        return false;
    // Fields are little-endian.
    auto u16 = [&](size_t at) { return unsigned(std::uint8_t(data[at])) | unsigned(std::uint8_t(data[at + 1])) << 8; };
    auto u32 = [&](size_t at) { return u16(at) | u16(at + 2) << 16; };
    size_t at = 12;
    while (at + 8 <= data.size()) {
        std::string id = data.substr(at, 4);
        size_t size = u32(at + 4), body = at + 8;
        if (id == "fmt ") {
            w.format = int(u16(body));
            w.channels = int(u16(body + 2));
            w.rate = int(u32(body + 4));
            w.bits = int(u16(body + 14));
        } else if (id == "data") {
            // A size claiming more than the file holds is cut to the bytes that are there.
            size = std::min(size, data.size() - body);
            size_t frameBytes = size_t(w.channels * w.bits / 8);
            if (frameBytes == 0)
                return false;
            for (size_t f = 0; f + frameBytes <= size; f += frameBytes) {
                float m = 0.f;
                for (int c = 0; c < w.channels; ++c) {
                    const char* p = data.data() + body + f + size_t(c * w.bits / 8);
                    float s = 0.f;
                    if (w.bits == 16) {
                        std::int16_t v;
                        std::memcpy(&v, p, 2);
                        s = float(v) / 32768.f;
                    } else if (w.bits == 32 && w.format == 3) {
                        std::memcpy(&s, p, 4);
                    } else if (w.bits == 8) {
                        s = (float(std::uint8_t(*p)) - 128.f) / 128.f;
                    }
                    m = std::max(m, std::fabs(s));
                }
                w.peak.push_back(m);
            }
            return true;
        }
        // Chunk bodies are padded to an even length.
        at = body + size + (size & 1);
    }
    return false;
}

// Seconds from the first to the last frame above a share of the loudest one.
double loudSpan(const std::vector<float>& peak, int rate, size_t* first = nullptr)
{
    float top = 0.f;
    for (float p : peak)
        top = std::max(top, p);
    size_t a = peak.size(), b = 0;
    for (size_t i = 0; i < peak.size(); ++i)
        if (peak[i] > 0.05f * top) {
            a = std::min(a, i);
            b = i;
        }
    if (first)
        *first = a;
    return a < peak.size() ? double(b - a + 1) / rate : 0.0;
}

TEST(AudioOutput, AnEventReachesTheWaveOutputWholeAndAudible)
{
    if (g_openedHere || AudioDevice::isOpen() || testutil::audioOutputSwitched())
        GTEST_SKIP() << "OpenAL was opened earlier in this process; ctest runs this alone";
    testutil::TempFolder dir;
    copyMedia(dir, "bananaslip.ogg");
    dir.write("w.fev", "project W\nevent slip\n  sound bananaslip.ogg\n");
    // The wave driver writes stereo 16-bit at 22050 Hz into out.wav.
    dir.write("alsoft.conf", "[general]\nchannels = stereo\nsample-type = int16\nfrequency = 22050\n"
                             "[wave]\nfile = " + dir.file("out.wav") + "\n");
    ::setenv("ALSOFT_DRIVERS", "wave", 1);
    ::setenv("ALSOFT_CONF", dir.file("alsoft.conf").c_str(), 1);
    testutil::markAudioOutputSwitched();

    EventSystem* sys = nullptr;
    ASSERT_EQ(RESULT_OK, createEventSystem(&sys));
    ASSERT_EQ(RESULT_OK, sys->init(8));
    ASSERT_EQ(RESULT_OK, sys->setMediaPath(dir.path().c_str()));
    ASSERT_EQ(RESULT_OK, sys->load("w.fev"));
    Event* e = nullptr;
    ASSERT_EQ(RESULT_OK, sys->getEvent("W/slip", 0, &e));
    ASSERT_EQ(RESULT_OK, e->start());
    int state = EVENT_STATE_PLAYING;
    // Polls every 10 ms for up to 5 s until the event stops.
    for (int i = 0; i < 500 && state == EVENT_STATE_PLAYING; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        sys->update();
        e->getState(&state);
    }
    EXPECT_EQ(EVENT_STATE_READY, state);
    // Gives the mixer time to render what is left.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    sys->release();
    // The system must be released first so the device has no users and can close.
    ASSERT_TRUE(AudioDevice::closeUnused()); // the writer finishes the file on close

    Wav out;
    ASSERT_TRUE(readWav(dir.file("out.wav"), out));
    ASSERT_GT(out.rate, 0);
    std::vector<std::int16_t> pcm;
    int channels = 0, rate = 0;
    ASSERT_EQ(RESULT_OK, decodeFile(dir.file("bananaslip.ogg"), pcm, channels, rate));
    std::vector<float> source;
    // Only the first channel of the decoded source is measured.
    for (size_t i = 0; i < pcm.size(); i += size_t(channels))
        source.push_back(std::fabs(float(pcm[i]) / 32768.f));
    double expected = loudSpan(source, rate);
    // A short source would make the length comparison meaningless.
    ASSERT_GT(expected, 0.3);

    size_t first = 0;
    double heard = loudSpan(out.peak, out.rate, &first);
    float top = 0.f;
    for (float p : out.peak)
        top = std::max(top, p);
    std::printf("wave output: %d Hz, %d channels, %.3f s loud (source %.3f s), peak %.2f\n", out.rate,
                out.channels, heard, expected, double(top));
    EXPECT_GT(top, 0.05f) << "the output is silent";
    // The loud part may differ from the source by at most 30 ms.
    EXPECT_NEAR(expected, heard, 0.03) << "sound length changed on its way out";
    // From the first loud frame to the end of the file there must be at least the source's loud
    // length, so the tail was not cut.
    EXPECT_GE(double(out.peak.size() - first) / out.rate, expected);
}

}
