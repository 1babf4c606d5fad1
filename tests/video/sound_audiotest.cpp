// A clip's OpenAL sound output (OpenAL Soft's null backend): sample conversion,
// quarter-second buffers, seeking, gain and the clock it gives its clip.
#include "VideoTestUtil.h"
#include "shell/audio/AudioDevice.h"
#include "shell/video/AudioInterfaceOpenAL.h"
#include "shell/video/CVideoMaster.h"
#include "shell/Game.h"
#include "shell/SoundManager.h"

#include <gtest/gtest.h>

#include <AL/al.h>

using namespace irr;
using namespace videotest;

namespace {

class VideoSoundTest : public ::testing::Test {
protected:
    // The fixture's own clip is used by the first four tests and by the factory check in the last.
    testutil::TempFolder dir;
    TheoraVideoManager manager{1};
    TheoraVideoClip* clip = nullptr;

    void SetUp() override
    {
        // The device is acquired per test and released in TearDown, so each test starts from the
        // same device count.
        ASSERT_TRUE(tideaudio::AudioDevice::acquire());
        std::string file = dir.file("count.ogg");
        ASSERT_TRUE(writeCountingClip(file, 12, 4)); // three seconds, silent
        clip = manager.createVideoClip(new TheoraMemoryFileDataSource(file));
        ASSERT_NE(clip, nullptr);
    }
    void TearDown() override { tideaudio::AudioDevice::release(); }

    // Feeds `frames` sample frames of a constant value.
    static void feed(CAudioInterface_OpenAL& out, int channels, int frames, float value = 0.25f)
    {
        std::vector<std::vector<float>> data(size_t(channels), std::vector<float>(size_t(frames), value));
        std::vector<float*> ptrs;
        for (auto& d : data)
            ptrs.push_back(d.data());
        out.insertData(ptrs.data(), frames);
    }
};

TEST_F(VideoSoundTest, SamplesBecomeSixteenBit)
{
    // Input is clamped to [-1, 1] and scaled by 32767 with truncation, so 0.5 gives 16383.5 and
    // stores 16383, and 1.5 saturates like 1.0.
    struct Case { float in; short out; } cases[] = {
        {1.5f, 32767}, {-1.5f, -32767}, {1.f, 32767}, {-1.f, -32767}, {0.5f, 16383}, {-0.5f, -16383}, {0.f, 0}};
    for (const Case& c : cases)
        EXPECT_EQ(CAudioInterface_OpenAL::toShort(c.in), c.out) << c.in;
}

TEST_F(VideoSoundTest, QuarterSecondBuffers)
{
    // A quarter second is rate / 4 frames, rounded down, and the size in bytes is frames ×
    // channels × 2. For example, 22050 / 4 = 5512 frames, and stereo gives 5512 × 2 × 2 = 22048.
    struct Case { int channels, rate, frames, bytes; } cases[] = {
        {2, 44100, 11025, 44100}, {1, 22050, 5512, 11024}, {2, 22050, 5512, 22048}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.channels << "ch " << c.rate);
        CAudioInterface_OpenAL out(clip, c.channels, c.rate);
        EXPECT_EQ(clip->getTimer(), &out) << "the output is the clip's clock";
        // One frame short of a quarter second stays staged and is not yet queued.
        feed(out, c.channels, c.frames - 1);
        EXPECT_EQ(out.buffersQueued(), 0u);
        feed(out, c.channels, 1);
        // The single frame completes exactly one buffer, which is also queued on the OpenAL
        // source.
        ASSERT_EQ(out.buffersQueued(), 1u);
        EXPECT_EQ(out.newestBuffer()->nSamples, c.frames);
        ALint size = 0;
        alGetBufferi(out.newestBuffer()->buffer, AL_SIZE, &size);
        EXPECT_EQ(size, c.bytes);
        EXPECT_EQ(out.queuedFrames(), c.frames);
        ALint queued = 0;
        alGetSourcei(out.source(), AL_BUFFERS_QUEUED, &queued);
        EXPECT_EQ(queued, 1);
        // A second and a half more: five more buffers, a half-quarter staged.
        feed(out, c.channels, c.frames * 5 + c.frames / 2);
        EXPECT_EQ(out.buffersQueued(), 6u);
        // stagedSamples counts interleaved samples, so half a quarter of stereo at 22050 Hz is 2 ×
        // 2756.
        EXPECT_EQ(out.stagedSamples(), c.channels * (c.frames / 2));
        // `out` is destroyed at the end of each pass, so the clip is detached from it first.
        clip->setTimer(nullptr);
    }
}

TEST_F(VideoSoundTest, SeekDropsQueuedSoundAndKeepsTheExactPlace)
{
    CAudioInterface_OpenAL out(clip, 1, 22050);
    // One second at 22050 Hz fills four buffers of 5512 frames, with 2 frames left staged.
    feed(out, 1, 22050);
    ASSERT_EQ(out.buffersQueued(), 4u);
    // Seeking drops both queued and staged sound and sets both frame counters to 2.7 × 22050 =
    // 59535.
    out.seek(2.7f);
    EXPECT_EQ(out.buffersQueued(), 0u);
    EXPECT_EQ(out.stagedSamples(), 0);
    EXPECT_EQ(out.queuedFrames(), 59535);
    EXPECT_EQ(out.playedFrames(), 59535);
    EXPECT_FLOAT_EQ(out.getTime(), 2.7f);
    ALint queued = -1;
    alGetSourcei(out.source(), AL_BUFFERS_QUEUED, &queued);
    EXPECT_EQ(queued, 0);
    // Not playing: the time runs on from the queued sound, never past the clip's end.
    for (int i = 0; i < 10; ++i) {
        out.update(0.5f);
        EXPECT_LE(out.getTime(), clip->getDuration());
    }
    EXPECT_FLOAT_EQ(out.getTime(), clip->getDuration());
    clip->setTimer(nullptr);
}

// Sound switched off in the options: the effects volume is 0.
class MutedSound : public SoundManager {
public:
    // Setting these members directly stands in for sound being switched off in the options.
    MutedSound()
    {
        m_disabled = true;
        m_sfxVolume = 0.f;
    }
};

TEST_F(VideoSoundTest, GainFollowsTheEffectsVolumeFromTheFirstSample)
{
    MutedSound muted;
    const struct {
        SoundManager* sound;
        // Without a sound manager the output uses a gain of 0.4; with the effects volume at 0 the
        // gain is 0.
        float gain;
    } cases[] = {{nullptr, 0.4f}, {&muted, 0.f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.gain);
        game.m_soundManager = c.sound;
        CAudioInterface_OpenAL out(clip, 1, 22050);
        float gain = -1.f;
        alGetSourcef(out.source(), AL_GAIN, &gain);
        // The gain is already set when the output is constructed, so no sample is ever heard at
        // the wrong level.
        EXPECT_FLOAT_EQ(gain, c.gain) << "before any sound is queued";
        feed(out, 1, 22050 * 2); // two seconds queued: the source plays
        ALint state = 0;
        alGetSourcei(out.source(), AL_SOURCE_STATE, &state);
        ASSERT_EQ(state, AL_PLAYING);
        alGetSourcef(out.source(), AL_GAIN, &gain);
        EXPECT_FLOAT_EQ(gain, c.gain) << "playing, before the first update";
        out.update(0.f);
        alGetSourcef(out.source(), AL_GAIN, &gain);
        EXPECT_FLOAT_EQ(gain, c.gain);
        out.pause();
        EXPECT_TRUE(out.isPaused());
        alGetSourcei(out.source(), AL_SOURCE_STATE, &state);
        EXPECT_EQ(state, AL_PAUSED);
        clip->setTimer(nullptr);
    }
    // `game` is global, so the manager is reset here to keep later tests from seeing `muted` after
    // it is destroyed.
    game.m_soundManager = nullptr;
}

TEST_F(VideoSoundTest, TheManagerGivesClipsWithSoundAnOutput)
{
    IrrlichtDevice* device = testutil::createNullDevice();
    ASSERT_NE(device, nullptr);
    // The current count is recorded so the test can check that the master adds exactly one user
    // and gives it back when destroyed.
    const int users = tideaudio::AudioDevice::users();
    {
        CVideoMaster master(device, true, 2);
        EXPECT_EQ(tideaudio::AudioDevice::users(), users + 1);
        core::stringc name = "cut";
        ASSERT_NE(master.addVideoClip("Content/Videos/CutScene1.ogg", name, ESM_NONE, false, true), nullptr);
        TheoraVideoClip* withSound = master.getTheoClipByName(name);
        auto* out = dynamic_cast<CAudioInterface_OpenAL*>(withSound->getAudioInterface());
        ASSERT_NE(out, nullptr);
        EXPECT_EQ(withSound->getTimer(), static_cast<TheoraTimer*>(out));
        // This clip's sound is mono at 22050 Hz.
        EXPECT_EQ(out->getNumChannels(), 1);
        EXPECT_EQ(out->getFrequency(), 22050);
        ALuint source = out->source();
        EXPECT_TRUE(alIsSource(source));
        // The first update hands over a lead of sound, which starts the source.
        master.update();
        EXPECT_GT(out->queuedFrames(), 0);
        master.removeVideoClipAll(true, true);
        EXPECT_FALSE(alIsSource(source)) << "the output frees its source with the clip";

        // Six channels: no output; the clip plays silent on its own clock.
        CAudioInterfaceFactory_OpenAL factory;
        // The factory gives no output for six channels, so the clip falls back to its own timer.
        EXPECT_EQ(factory.createInstance(clip, 6, 44100), nullptr);
    }
    EXPECT_EQ(tideaudio::AudioDevice::users(), users);
    device->drop();
}

}
