// The video kit on its own: clips from data sources, frames, playback control
// and the sound handed to a clip's audio interface. Time is driven by explicit
// update deltas; decoding has no budget, so every update fills the frame queue.
#include "VideoTestUtil.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>

using namespace videotest;

namespace {

class KitTest : public ::testing::Test {
protected:
    testutil::TempFolder dir;
    TheoraVideoManager manager{1};

    void SetUp() override { manager.setDecodeBudget(0); }

    TheoraVideoClip* open(const std::string& file)
    {
        return manager.createVideoClip(new TheoraMemoryFileDataSource(file), TH_BGRA, 0, false);
    }
    // The frame due now (handed out and popped), or -1.
    int show(TheoraVideoClip* clip)
    {
        int f = frameOf(clip->getNextFrame());
        if (f >= 0)
            clip->popFrame();
        return f;
    }
};

TEST_F(KitTest, PictureIsCroppedToTheStreamsPictureRectangle)
{
    // A 200x120 picture at (8, 8) in a 208x128 coded frame whose border is red;
    // the picture is blue above, green below.
    tool::ClipSpec spec = tool::ClipSpec::of(200, 120, 2, 0, 56);
    spec.picX = 8;
    spec.picY = 8;
    spec.border = 0xffff0000u;
    std::string file = dir.file("crop.ogg");
    ASSERT_TRUE(tool::writeTheoraClip(
        file, spec,
        [&](int, std::uint32_t* px) {
            for (int i = 0; i < 200 * 120; ++i)
                px[i] = i < 200 * 60 ? 0xff0000ffu : 0xff00ff00u;
        },
        nullptr));
    TheoraVideoClip* clip = open(file);
    ASSERT_NE(clip, nullptr);
    EXPECT_EQ(clip->getWidth(), 200);
    EXPECT_EQ(clip->getHeight(), 120);
    manager.update(0.f);
    TheoraVideoFrame* frame = clip->getNextFrame();
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->getWidth(), 200);
    EXPECT_EQ(frame->getHeight(), 120);
    auto px = [&](int x, int y) { return frame->getBuffer() + (size_t(y) * 200 + size_t(x)) * 4; };
    // Corners and edge midpoints: blue on top, green below, never the red border.
    struct Case { int x, y; bool blue; } cases[] = {
        {0, 0, true}, {199, 0, true}, {100, 2, true}, {0, 119, false}, {199, 119, false}, {100, 117, false}};
    for (const Case& c : cases) {
        const unsigned char* p = px(c.x, c.y); // B, G, R, A
        SCOPED_TRACE(testing::Message() << c.x << "," << c.y);
        EXPECT_LT(p[2], 60) << "red border leaked in";
        EXPECT_GT(c.blue ? p[0] : p[1], 180);
        EXPECT_LT(c.blue ? p[1] : p[0], 70);
        EXPECT_EQ(p[3], 255);
    }
}

TEST_F(KitTest, BrokenSourcesMakeNoClip)
{
    std::string good = dir.file("good.ogg");
    ASSERT_TRUE(writeCountingClip(good, 6, 12));
    std::vector<unsigned char> bytes = readBytes(good);
    std::vector<unsigned char> garbage(5000);
    for (size_t i = 0; i < garbage.size(); ++i)
        garbage[i] = (unsigned char)(i * 7919u >> 3);
    struct Case { const char* what; std::vector<unsigned char> data; } cases[] = {
        {"empty", {}},
        {"garbage", garbage},
        {"first page only", std::vector<unsigned char>(bytes.begin(), bytes.begin() + 60)},
        {"headers only", std::vector<unsigned char>(bytes.begin(), bytes.begin() + 3000)},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(manager.createVideoClip(new TheoraMemoryFileDataSource(c.what, c.data)), nullptr);
    }
    EXPECT_EQ(manager.createVideoClip(new TheoraMemoryFileDataSource(dir.file("missing.ogg"))), nullptr);
    EXPECT_TRUE(manager.getClips().empty());
    // Only BGRA output exists.
    EXPECT_EQ(manager.createVideoClip(new TheoraMemoryFileDataSource(good), TheoraOutputMode(1)), nullptr);
}

TEST_F(KitTest, PlaybackControl)
{
    std::string file = dir.file("count.ogg");
    ASSERT_TRUE(writeCountingClip(file, 12, 12)); // one second, 12 frames
    TheoraVideoClip* clip = open(file);
    ASSERT_NE(clip, nullptr);
    EXPECT_FLOAT_EQ(clip->getDuration(), 1.f);
    EXPECT_EQ(clip->getNumFrames(), 12);

    manager.update(0.f);
    EXPECT_EQ(show(clip), 0);
    EXPECT_EQ(show(clip), -1) << "frame 1 is not due yet";

    // Late frames are skipped to the one due now.
    manager.update(0.26f);
    manager.update(0.f);
    EXPECT_EQ(show(clip), 3);

    // Paused, time stands still.
    clip->pause();
    EXPECT_TRUE(clip->isPaused());
    manager.update(0.5f);
    EXPECT_FLOAT_EQ(clip->getTimePosition(), 0.26f);
    EXPECT_EQ(show(clip), -1);
    clip->play();
    manager.update(0.1f);
    EXPECT_EQ(show(clip), 4);

    // Seek: the frame at the new time comes next, whether before or after.
    clip->seek(0.75f);
    manager.update(0.f);
    EXPECT_EQ(show(clip), 9);
    clip->seek(0.2f);
    manager.update(0.f);
    EXPECT_EQ(show(clip), 2);

    // Stop: paused at the start, showing the first frame.
    clip->stop();
    EXPECT_TRUE(clip->isPaused());
    EXPECT_FLOAT_EQ(clip->getTimePosition(), 0.f);
    manager.update(1.f);
    EXPECT_EQ(show(clip), 0);
    EXPECT_EQ(show(clip), -1);
}

TEST_F(KitTest, DoneOnlyAfterTheLastFrameOfAPlainClip)
{
    std::string file = dir.file("count.ogg");
    ASSERT_TRUE(writeCountingClip(file, 6, 12));
    TheoraVideoClip* clip = open(file);
    ASSERT_NE(clip, nullptr);
    std::vector<int> shown;
    for (int step = 0; step < 40 && !clip->isDone(); ++step) {
        manager.update(1.f / 24.f);
        int f = show(clip);
        if (f >= 0)
            shown.push_back(f);
        if (!clip->isDone())
            EXPECT_TRUE(shown.empty() || shown.back() < 5) << "done late";
    }
    EXPECT_TRUE(clip->isDone());
    EXPECT_EQ(shown, (std::vector<int>{0, 1, 2, 3, 4, 5}));
    // Done stays; nothing more to show.
    manager.update(1.f);
    EXPECT_TRUE(clip->isDone());
    EXPECT_EQ(show(clip), -1);
    // Seeking back makes it playable again.
    clip->seek(0.f);
    EXPECT_FALSE(clip->isDone());
    manager.update(0.f);
    EXPECT_EQ(show(clip), 0);
}

TEST_F(KitTest, AutoRestartStartsAgainAtTheEnd)
{
    std::string file = dir.file("count.ogg");
    ASSERT_TRUE(writeCountingClip(file, 6, 12)); // half a second
    TheoraVideoClip* clip = open(file);
    ASSERT_NE(clip, nullptr);
    clip->setAutoRestart(true);
    std::vector<int> shown;
    for (int step = 0; step < 36; ++step) { // 1.5 s in steps of 1/24
        manager.update(1.f / 24.f);
        int f = show(clip);
        if (f >= 0)
            shown.push_back(f);
        EXPECT_FALSE(clip->isDone());
        EXPECT_LE(clip->getTimePosition(), clip->getDuration() + 1e-4f);
    }
    // Three passes of frames 0..5, each in order.
    ASSERT_EQ(shown.size(), 18u);
    for (size_t i = 0; i < shown.size(); ++i)
        EXPECT_EQ(shown[i], int(i % 6)) << "at " << i;
}

// Records what the kit hands a clip's sound output.
struct RecordingAudio : TheoraAudioInterface {
    RecordingAudio(TheoraVideoClip* c, int ch, int f, long* samples, bool* bad, bool* destroyed)
        : TheoraAudioInterface(c, ch, f), samples(samples), bad(bad), destroyed(destroyed)
    {
    }
    void insertData(float** data, int n) override
    {
        for (int c = 0; c < m_numChannels; ++c)
            for (int i = 0; i < n; ++i)
                *bad = *bad || !(data[c][i] >= -1.01f && data[c][i] <= 1.01f);
        *samples += n;
    }
    void destroy() override
    {
        *destroyed = true;
        delete this;
    }
    long* samples;
    bool* bad;
    bool* destroyed;
};

struct RecordingFactory : TheoraAudioInterfaceFactory {
    long samples = 0;
    bool bad = false, destroyed = false;
    int channels = 0, rate = 0;
    TheoraAudioInterface* createInstance(TheoraVideoClip* clip, int ch, int freq) override
    {
        channels = ch;
        rate = freq;
        return new RecordingAudio(clip, ch, freq, &samples, &bad, &destroyed);
    }
};

TEST_F(KitTest, SoundReachesTheAudioInterfaceInFull)
{
    struct Case { int channels, rate; } cases[] = {{1, 22050}, {2, 44100}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.channels);
        std::string file = dir.file("sound.ogg");
        ASSERT_TRUE(writeCountingClip(file, 12, 12, c.channels, c.rate)); // one second
        RecordingFactory factory;
        manager.setAudioInterfaceFactory(&factory);
        TheoraVideoClip* clip = open(file);
        ASSERT_NE(clip, nullptr);
        EXPECT_EQ(factory.channels, c.channels);
        EXPECT_EQ(factory.rate, c.rate);
        ASSERT_NE(clip->getAudioInterface(), nullptr);
        // Nothing is handed over while the clip is stopped.
        clip->stop();
        manager.update(0.5f);
        EXPECT_EQ(factory.samples, 0);
        clip->play();
        // Sound leads the clock by about a second at most.
        manager.update(0.f);
        EXPECT_GT(factory.samples, 0);
        EXPECT_LE(factory.samples, long(c.rate * 1.1));
        for (int step = 0; step < 40 && !clip->isDone(); ++step) {
            manager.update(1.f / 24.f);
            clip->getNextFrame() ? clip->popFrame() : void();
        }
        EXPECT_TRUE(clip->isDone());
        EXPECT_EQ(factory.samples, c.rate) << "one second of sample frames";
        EXPECT_FALSE(factory.bad);
        manager.destroyVideoClip(clip);
        EXPECT_TRUE(factory.destroyed);
        manager.setAudioInterfaceFactory(nullptr);
    }
}

// The page checksum of an Ogg page whose checksum field is zero.
std::uint32_t oggCrc(const unsigned char* page, size_t size)
{
    std::uint32_t crc = 0;
    for (size_t i = 0; i < size; ++i) {
        crc ^= std::uint32_t(page[i]) << 24;
        for (int b = 0; b < 8; ++b)
            crc = (crc & 0x80000000u) ? (crc << 1) ^ 0x04c11db7u : crc << 1;
    }
    return crc;
}

TEST_F(KitTest, AnAbsurdSampleRatePlaysThePicturesSilently)
{
    std::string file = dir.file("rate.ogg");
    ASSERT_TRUE(writeCountingClip(file, 12, 12, 2, 22050));
    std::vector<unsigned char> bytes = readBytes(file);
    // The sound's first header packet: type 1, "vorbis", version, channels, rate.
    const std::string tag("\x01vorbis", 7);
    auto at = std::search(bytes.begin(), bytes.end(), tag.begin(), tag.end());
    ASSERT_NE(at, bytes.end());
    const size_t packet = size_t(at - bytes.begin());
    const std::uint32_t rate = 0x40000000u; // a thousand million per second
    for (int k = 0; k < 4; ++k)
        bytes[packet + 12 + size_t(k)] = (unsigned char)(rate >> (8 * k));
    const std::string capture("OggS");
    size_t page = packet;
    while (page > 0 && !std::equal(capture.begin(), capture.end(), bytes.begin() + long(page)))
        --page;
    size_t size = 27 + bytes[page + 26];
    for (int s = 0; s < bytes[page + 26]; ++s)
        size += bytes[page + 27 + size_t(s)];
    std::fill_n(bytes.begin() + long(page + 22), 4, 0);
    const std::uint32_t crc = oggCrc(bytes.data() + page, size);
    for (int k = 0; k < 4; ++k)
        bytes[page + 22 + size_t(k)] = (unsigned char)(crc >> (8 * k));

    RecordingFactory factory;
    manager.setAudioInterfaceFactory(&factory);
    TheoraVideoClip* clip = manager.createVideoClip(new TheoraMemoryFileDataSource("rate", bytes), TH_BGRA, 0, false);
    ASSERT_NE(clip, nullptr);
    EXPECT_EQ(factory.rate, 0) << "no sound output is made for it";
    EXPECT_EQ(clip->getAudioInterface(), nullptr);
    clip->play();
    int last = -1;
    for (int step = 0; step < 40 && !clip->isDone(); ++step) {
        manager.update(1.f / 12.f);
        last = std::max(last, show(clip));
    }
    EXPECT_TRUE(clip->isDone());
    EXPECT_EQ(last, 11);
    manager.destroyVideoClip(clip);
    manager.setAudioInterfaceFactory(nullptr);
}

TEST_F(KitTest, AStoppedClipHandsOverNoSoundEvenWhenItsQueueWrapsAround)
{
    // Two frames: filling the frame queue runs through the clip more than once.
    std::string file = dir.file("short.ogg");
    ASSERT_TRUE(writeCountingClip(file, 2, 12, 1, 22050));
    RecordingFactory factory;
    manager.setAudioInterfaceFactory(&factory);
    TheoraVideoClip* clip = open(file);
    ASSERT_NE(clip, nullptr);
    clip->setAutoRestart(true);
    clip->stop();
    for (int i = 0; i < 3; ++i)
        manager.update(0.1f);
    EXPECT_EQ(factory.samples, 0);
    clip->play();
    manager.update(0.f);
    EXPECT_GE(factory.samples, 22050 / 6) << "the first pass at once";
    manager.destroyVideoClip(clip);
    manager.setAudioInterfaceFactory(nullptr);
}

TEST_F(KitTest, LoopingSoundRepeatsEveryPass)
{
    std::string file = dir.file("sound.ogg");
    ASSERT_TRUE(writeCountingClip(file, 6, 12, 1, 22050)); // half a second
    RecordingFactory factory;
    manager.setAudioInterfaceFactory(&factory);
    TheoraVideoClip* clip = open(file);
    ASSERT_NE(clip, nullptr);
    clip->setAutoRestart(true);
    // The clip's own clock keeps time here (the recording output is no timer).
    for (int step = 0; step < 48; ++step) { // two seconds: four passes
        manager.update(1.f / 24.f);
        clip->getNextFrame() ? clip->popFrame() : void();
    }
    // Four passes handed over, the fifth at most begun (a second of lead).
    EXPECT_GE(factory.samples, 4 * 11025);
    EXPECT_LE(factory.samples, 6 * 11025);
    // The clip's sound output reports to the factory, which lives only in this test.
    manager.destroyVideoClip(clip);
    manager.setAudioInterfaceFactory(nullptr);
}

TEST_F(KitTest, TruncatedFilesPlayWhatTheyHoldAndEnd)
{
    // Noisy pictures, so the clip spans many pages of both streams.
    const tool::ClipSpec spec = tool::ClipSpec::of(96, 64, 24, 1, 60);
    std::uint32_t seed = 1;
    std::string file = dir.file("noise.ogg");
    ASSERT_TRUE(tool::writeTheoraClip(
        file, spec,
        [&](int, std::uint32_t* px) {
            for (int i = 0; i < 96 * 64; ++i)
                px[i] = 0xff000000u | ((seed = seed * 1664525u + 1013904223u) >> 8);
        },
        [](int, long i) { return 0.5f * std::sin(0.03f * float(i)); }));
    std::vector<unsigned char> bytes = readBytes(file);
    // Cut points past the headers (the set-up headers alone are several kilobytes).
    const long headers = 8000;
    ASSERT_GT(long(bytes.size()), headers + 20000);
    for (int percent : {30, 60, 90}) {
        SCOPED_TRACE(percent);
        long keep = headers + (long(bytes.size()) - headers) * percent / 100;
        std::vector<unsigned char> cut(bytes.begin(), bytes.begin() + keep);
        // Scribble over the middle of what is left, too.
        for (size_t i = cut.size() * 3 / 4; i < cut.size() * 3 / 4 + 40; ++i)
            cut[i] ^= 0x5a;
        long long bytesRead = 0, furthest = 0;
        RecordingFactory factory;
        manager.setAudioInterfaceFactory(&factory);
        TheoraVideoClip* clip = manager.createVideoClip(new CountingSource(cut, &bytesRead, &furthest));
        manager.setAudioInterfaceFactory(nullptr);
        ASSERT_NE(clip, nullptr) << "a clip with whole pages left opens";
        EXPECT_LE(clip->getDuration(), 1.f);
        int shown = 0;
        for (int step = 0; step < 100 && !clip->isDone(); ++step) {
            manager.update(1.f / 12.f);
            if (clip->getNextFrame()) {
                clip->popFrame();
                ++shown;
            }
        }
        EXPECT_TRUE(clip->isDone());
        EXPECT_GT(shown, 0);
        EXPECT_LE(furthest, (long long)cut.size());
        // The header pass, the length scan and one play through: a few times the file at most.
        EXPECT_LE(bytesRead, 4 * (long long)cut.size());
        EXPECT_LE(factory.samples, 22050);
        manager.destroyVideoClip(clip);
    }
}

TEST_F(KitTest, MemorySourceNeverReadsPastItsEnd)
{
    TheoraMemoryFileDataSource src("m", {1, 2, 3, 4, 5});
    unsigned char out[8] = {};
    EXPECT_EQ(src.read(out, 3), 3);
    EXPECT_EQ(src.read(out, 8), 2);
    EXPECT_EQ(src.read(out, 8), 0);
    src.seek(100);
    EXPECT_EQ(src.tell(), 5u);
    EXPECT_EQ(src.read(out, 1), 0);
    EXPECT_EQ(src.read(out, -4), 0);
}

}
