// The game's clip manager over the null driver: clips opened by file name and
// registered by clip name, texture sizes, the pace of its update, the full-screen
// list, and missing or broken files.
#include "VideoTestUtil.h"
#include "shell/video/CVideoMaster.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace irr;
using namespace videotest;

namespace {

// Each test gets a fresh null-driver device and a CVideoMaster whose clock reads clockMs, so a
// test moves time by changing clockMs and calling update, which step does in one call; with a
// decode budget of 0 every update decodes as much as the clip's queue takes.
class MasterTest : public ::testing::Test {
protected:
    IrrlichtDevice* device = nullptr;
    CVideoMaster* master = nullptr;
    testutil::TempFolder dir;
    // Fake millisecond clock handed to the master; it is 32-bit, so the wrap test can set it just
    // below 2^32.
    u32 clockMs = 1000;

    void SetUp() override
    {
        device = testutil::createNullDevice();
        ASSERT_NE(device, nullptr);
        master = new CVideoMaster(device, false, 2);
        master->getVideoManager()->setDecodeBudget(0);
        // The lambda captures this, so the master must not outlive the fixture; TearDown deletes
        // it before dropping the device it was built on.
        master->m_clock = [this] { return clockMs; };
        // Without this, the first step(ms) in a test would measure from whatever the master read
        // before, and the pace checks would not see exactly ms.
        master->update(); // take up the test's clock
    }
    void TearDown() override
    {
        delete master;
        device->drop();
    }
    // Defaults: ESM_NONE, so the texture has the picture's own size, no loop, playing at once;
    // name is in and out, since the master may rewrite it.
    video::ITexture* add(const std::string& file, core::stringc& name, bool loop = false, bool play = true)
    {
        return master->addVideoClip(file.c_str(), name, ESM_NONE, loop, play);
    }
    void step(u32 ms)
    {
        clockMs += ms;
        master->update();
    }
};

// These are shipped game clips, read by relative path, so the test needs the game's Content folder
// in the working directory; play=false leaves each one paused.
TEST_F(MasterTest, OpensTheGamesClips)
{
    struct Case { const char* file; int w, h; float seconds; } cases[] = {
        {"Content/Videos/CutScene1.ogg", 640, 360, 4.f},
        {"Content/Videos/GameOver.ogg", 320, 240, 3.f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        core::stringc name = c.file;
        video::ITexture* tex = add(c.file, name, false, false);
        ASSERT_NE(tex, nullptr);
        TheoraVideoClip* clip = master->getTheoClipByName(name);
        ASSERT_NE(clip, nullptr);
        EXPECT_EQ(clip->getWidth(), c.w);
        EXPECT_EQ(clip->getHeight(), c.h);
        EXPECT_NEAR(clip->getDuration(), c.seconds, 0.05f);
        EXPECT_TRUE(clip->hasAudio());
        EXPECT_TRUE(clip->isPaused()) << "not asked to play at once";
        EXPECT_EQ(master->getTextureByName(name), tex);
    }
}

TEST_F(MasterTest, ClipNamesAndLookups)
{
    std::string file = dir.file("count.ogg");
    ASSERT_TRUE(writeCountingClip(file, 4, 12));
    // An empty name or "x" becomes "clip" plus a counter that the kept name "ab" does not advance
    // (0, 1, 2), while "ab" is accepted both times, giving two clips with one name.
    struct Case { const char* given; const char* registered; } cases[] = {
        {"", "clip0"}, {"x", "clip1"}, {"ab", "ab"}, {"", "clip2"}, {"ab", "ab"}};
    std::vector<TheoraVideoClip*> clips;
    for (const Case& c : cases) {
        core::stringc name = c.given;
        ASSERT_NE(add(file, name), nullptr);
        EXPECT_EQ(name, c.registered) << "the caller's name is rewritten";
        // Records are appended in order, so clips[2] is the first "ab" and clips[4] the second.
        clips.push_back(master->getClips().getLast()->clip);
    }
    // Exact names only; the first registration of a name answers.
    EXPECT_EQ(master->getTheoClipByName("ab"), clips[2]);
    EXPECT_EQ(master->getTextureByName("ab"), master->getClips()[2]->texture);
    EXPECT_EQ(master->getTheoClipByName("AB"), nullptr);
    EXPECT_EQ(master->getTheoClipByName("clip"), nullptr);
    EXPECT_EQ(master->getTheoClipByName("clip0 "), nullptr);

    // A do-nothing full-screen entry, there only to show that removeVideoClipAll leaves the
    // full-screen list alone.
    struct Shown : IFullScreenVideo {
        void renderVideo() override {}
    } node;
    master->add2DVideoToList(&node);
    master->removeVideoClipAll(true, true);
    EXPECT_EQ(master->getTheoClipByName("clip0"), nullptr);
    EXPECT_EQ(master->getTextureByName("ab"), nullptr);
    EXPECT_TRUE(master->getVideoManager()->getClips().empty());
    EXPECT_EQ(master->get2DVideoList().size(), 1u) << "the full-screen list is left alone";
}

TEST_F(MasterTest, TextureSizes)
{
    using D = core::dimension2du;
    // Screen is 1024x768 throughout. ESM_NONE keeps the picture, ESM_FIT_WINDOW takes the screen,
    // and the power-of-two modes turn 640x360 into 1024x512 (up) or 512x256 (down). A side of 3
    // goes to 4 up and 2 down, and a side of 1 goes to 0 down.
    struct Case { E_SCALE_MODE mode; D picture, screen, expected; } cases[] = {
        {ESM_NONE, D(640, 360), D(1024, 768), D(640, 360)},
        {ESM_FIT_WINDOW, D(640, 360), D(1024, 768), D(1024, 768)},
        {ESM_FIT_WINDOW_RATIO, D(640, 480), D(1024, 768), D(1024, 768)}, // equal ratios
        {ESM_FIT_WINDOW_RATIO, D(640, 360), D(1024, 768), D(1024, 360)}, // 1.6 counts as 1
        {ESM_FIT_WINDOW_RATIO, D(320, 400), D(1024, 768), D(320, 768)},  // 1.92 counts as 1
        {ESM_FIT_WINDOW_RATIO, D(320, 200), D(1024, 768), D(1024, 600)}, // 3.84 counts as 3
        {ESM_POWER_OF_TWO_UP, D(640, 360), D(1024, 768), D(1024, 512)},
        {ESM_POWER_OF_TWO_DOWN, D(640, 360), D(1024, 768), D(512, 256)},
        {ESM_POWER_OF_TWO_UP, D(512, 256), D(1024, 768), D(512, 256)},
        {ESM_POWER_OF_TWO_DOWN, D(512, 256), D(1024, 768), D(512, 256)},
        {ESM_POWER_OF_TWO_DOWN, D(512, 100), D(1024, 768), D(256, 64)}, // a power of two is halved too
        {ESM_POWER_OF_TWO_UP, D(1, 3), D(1024, 768), D(1, 4)},
        {ESM_POWER_OF_TWO_DOWN, D(1, 3), D(1024, 768), D(0, 2)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << int(c.mode) << " " << c.picture.Width << "x" << c.picture.Height);
        D out;
        ASSERT_TRUE(CVideoMaster::textureSize(c.mode, c.picture, c.screen, out));
        EXPECT_EQ(out, c.expected);
    }
    D out;
    // An unknown mode makes textureSize return false; out is not checked in that case.
    EXPECT_FALSE(CVideoMaster::textureSize(E_SCALE_MODE(7), D(8, 8), D(8, 8), out));

    // An unknown mode makes addVideoClip fail and leaves nothing behind.
    std::string file = dir.file("count.ogg");
    ASSERT_TRUE(writeCountingClip(file, 4, 12));
    // Counted before the add so that a failed add can be shown to leave no texture in the driver.
    const u32 textures = device->getVideoDriver()->getTextureCount();
    core::stringc name = "bad mode";
    EXPECT_EQ(master->addVideoClip(file.c_str(), name, E_SCALE_MODE(9), false, true), nullptr);
    EXPECT_EQ(master->getClips().size(), 0u);
    EXPECT_TRUE(master->getVideoManager()->getClips().empty());
    EXPECT_EQ(device->getVideoDriver()->getTextureCount(), textures);
}

TEST_F(MasterTest, UpdateAdvancesClipsOnTheRealClock)
{
    std::string file = dir.file("count.ogg");
    ASSERT_TRUE(writeCountingClip(file, 12, 12));
    core::stringc name = "pace";
    ASSERT_NE(add(file, name, true), nullptr);
    TheoraVideoClip* clip = master->getTheoClipByName(name);
    // A looping one-second clip, so the position never stops at the end. A 250 ms step advances in
    // full, but a 300 ms step moves the clip only 0.05 s, so a gap that long is not passed on
    // whole.
    struct Case { u32 ms; float advance; } cases[] = {
        {200, 0.2f}, {300, 0.05f}, {250, 0.25f}, {0, 0.f}, {100, 0.1f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ms);
        float before = clip->getTimePosition();
        step(c.ms);
        EXPECT_NEAR(clip->getTimePosition() - before, c.advance, 1e-4f);
    }
    // Across the wrap of the 32-bit millisecond clock.
    clockMs = 0xffffffceu;
    master->update();
    float before = clip->getTimePosition();
    step(100);
    EXPECT_NEAR(clip->getTimePosition() - before, 0.1f, 1e-4f);
}

TEST_F(MasterTest, FramesReachTheFrameImage)
{
    std::string file = dir.file("count.ogg");
    ASSERT_TRUE(writeCountingClip(file, 12, 12));
    core::stringc name = "frames";
    ASSERT_NE(add(file, name), nullptr);
    // The master's first record. Its image is locked to read byte 1 of the first pixel; the clip
    // is grey, so that byte gives the frame's level.
    const SIrrVideoClip* record = master->getClips()[0];
    auto grey = [&] {
        int g = static_cast<unsigned char*>(record->image->lock())[1];
        record->image->unlock();
        return g;
    };
    EXPECT_EQ(grey(), 255) << "white until the first frame";
    step(0);  // decodes
    step(16); // shows frame 0
    EXPECT_NEAR(grey(), 10, 6);
    // 266 ms in at 12 fps, so the next copy shows frame 3, level 10 + 16·3 = 58.
    step(250); // frame 3 is due at 0.266 s
    step(16);
    EXPECT_NEAR(grey(), 10 + 16 * 3, 6);
    // Stopping goes back to the first frame.
    master->getTheoClipByName(name)->stop();
    step(16);
    step(16);
    EXPECT_NEAR(grey(), 10, 6);
}

TEST_F(MasterTest, MissingOrBrokenFilesAreLoggedOnceAndPlayNothing)
{
    // Each bad path is tried six times, three attempts through two addVideoClip overloads, yet
    // must appear in exactly one captured log line.
    testutil::LogCatcher log(device);
    const u32 textures = device->getVideoDriver()->getTextureCount();
    std::string garbage(3000, 'x');
    dir.write("garbage.ogg", garbage);
    std::string good = dir.file("good.ogg");
    ASSERT_TRUE(writeCountingClip(good, 4, 12));
    std::string half = dir.file("headers.ogg");
    {
        std::vector<unsigned char> bytes = readBytes(good);
        // The first 200 bytes of a valid clip: the file starts right but its headers are cut
        // short.
        dir.write("headers.ogg", std::string(bytes.begin(), bytes.begin() + 200));
    }
    const std::string files[] = {"Content/Videos/NoSuchClip.ogg", dir.file("garbage.ogg"), half};
    for (const std::string& f : files) {
        SCOPED_TRACE(f);
        for (int attempt = 0; attempt < 3; ++attempt) {
            core::stringc name = "broken";
            EXPECT_EQ(master->addVideoClip(f.c_str(), name, ESM_NONE, false, true), nullptr);
            EXPECT_EQ(master->addVideoClip(f.c_str(), name, ESM_NONE, false, true, true), nullptr);
        }
        long lines = std::count_if(log.lines.begin(), log.lines.end(),
                                   [&](const std::string& l) { return l.find(f) != std::string::npos; });
        EXPECT_EQ(lines, 1);
    }
    core::stringc name = "empty";
    // An empty path also yields null. The counts show that no failure left a record or a texture.
    EXPECT_EQ(master->addVideoClip("", name, ESM_NONE, false, true), nullptr);
    EXPECT_EQ(master->getClips().size(), 0u);
    EXPECT_EQ(device->getVideoDriver()->getTextureCount(), textures);
    // An update after the failures must not bring a "broken" clip into being.
    step(16);
    EXPECT_EQ(master->getTheoClipByName("broken"), nullptr);
}

// Logs its id on each render, so the order of drawing can be compared.
struct Recorder : IFullScreenVideo {
    Recorder(std::vector<int>* log, int id) : log(log), id(id) {}
    void renderVideo() override { log->push_back(id); }
    std::vector<int>* log;
    int id;
};

TEST_F(MasterTest, FullScreenListDrawsTheLastAddedFirst)
{
    std::vector<int> drawn;
    Recorder a(&drawn, 1), b(&drawn, 2);
    master->drawAll2DVideos();
    EXPECT_TRUE(drawn.empty());
    master->add2DVideoToList(&a);
    master->add2DVideoToList(&b);
    // a is now listed twice, and both entries are drawn; one removal call drops both, so only b
    // draws after it.
    master->add2DVideoToList(&a); // no duplicate check
    master->drawAll2DVideos();
    EXPECT_EQ(drawn, (std::vector<int>{1, 2, 1}));
    drawn.clear();
    master->remove2DVideoFromList(&a); // every entry
    master->drawAll2DVideos();
    EXPECT_EQ(drawn, (std::vector<int>{2}));
}

// Reads go through the engine file system. Seeking past the end clamps tell to the size (50 to
// 10), and a read there returns 0. A missing file reports not open, size 0 and reads of 0.
TEST_F(MasterTest, DataSourceReadsThroughTheEngineFileSystem)
{
    dir.write("bytes.bin", "0123456789");
    IrrDataSource src(device->getFileSystem(), dir.file("bytes.bin").c_str());
    ASSERT_TRUE(src.isOpen());
    EXPECT_EQ(src.size(), 10u);
    EXPECT_NE(src.repr().find("bytes.bin"), std::string::npos);
    char buf[16] = {};
    EXPECT_EQ(src.read(buf, 4), 4);
    EXPECT_EQ(std::string(buf, 4), "0123");
    src.seek(8);
    EXPECT_EQ(src.tell(), 8u);
    EXPECT_EQ(src.read(buf, 16), 2);
    src.seek(50);
    EXPECT_EQ(src.tell(), 10u);
    EXPECT_EQ(src.read(buf, 16), 0);

    IrrDataSource missing(device->getFileSystem(), dir.file("nothing.bin").c_str());
    EXPECT_FALSE(missing.isOpen());
    EXPECT_EQ(missing.read(buf, 4), 0);
    EXPECT_EQ(missing.size(), 0u);
}

}
