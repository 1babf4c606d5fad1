// Video objects: attributes, where the clip shows, opening with retries; and the
// between-level content that plays a video with a skip or shows the loading picture.
#include "TransitionFixture.h"

#include <cstdio>

using namespace irr;
using namespace leveltest;

namespace {

// The clip used throughout. Played to its end, it takes between 30 and 60 steps of 0.1 s.
const char* const GameOver = "Content/Videos/GameOver.ogg";

class VideoObjectTest : public TransitionTest {};

TEST_F(VideoObjectTest, AttributesRoundTripByName)
{
    game.m_physicsManager->m_bEnabled = false; // read without opening anything
    // The constructor's defaults: the file name, a 10, 10, 1 scale, no materials of its own, and a
    // screen box.
    VideoObject* fresh = new VideoObject(smgr->getRootSceneNode(), smgr, -1);
    fresh->drop();
    EXPECT_STREQ(fresh->m_videoFileName.c_str(), "Content/Videos/zorvo.ogg");
    EXPECT_EQ(fresh->getScale(), core::vector3df(10, 10, 1));
    EXPECT_EQ(fresh->getType(), VIDEO_OBJECT_ID);
    EXPECT_EQ(fresh->getMaterialCount(), 0u);
    ASSERT_NE(fresh->m_screenNode, nullptr);
    EXPECT_TRUE(fresh->m_screenNode->isDebugObject()) << "the box is never saved";

    struct Case {
        s32 type, scale;
        bool loop, start;
        const char *typeName, *scaleName;
    } cases[] = {
        {VIDEO_IN_3D_SPACE, VideoObject::SCALE_POWER_OF_TWO_UP, false, true, "In 3D Space", "Power of Two Up"},
        {VIDEO_FULLSCREEN, VideoObject::SCALE_FIT_WINDOW_RATIO, true, false, "Fullscreen", "Fit Window Ratio"},
        {VIDEO_FULLSCREEN, VideoObject::SCALE_POWER_OF_TWO_DOWN, false, false, "Fullscreen", "Power of Two Down"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.scaleName);
        // The id of 7 shows that the base block carries the id through the round trip.
        VideoObject* a = new VideoObject(smgr->getRootSceneNode(), smgr, 7);
        a->drop();
        a->m_videoFileName = "Content/Videos/Other.ogg";
        a->m_videoClipName = "other clip";
        a->m_videoType = c.type;
        a->m_scaleType = c.scale;
        a->m_loop = c.loop;
        a->m_startOnLoad = c.start;
        io::IAttributes* out = newAttributes();
        a->serializeAttributes(out);
        EXPECT_STREQ(out->getAttributeAsString("VideoType").c_str(), c.typeName);
        EXPECT_STREQ(out->getAttributeAsString("ScaleType").c_str(), c.scaleName);
        // The base block writes 12 attributes, at indices 0 to 11, before the video's own.
        EXPECT_STREQ(out->getAttributeName(12), "VideoFileName") << "after the base block";

        VideoObject* b = new VideoObject(smgr->getRootSceneNode(), smgr, -1);
        b->drop();
        b->deserializeAttributes(out);
        EXPECT_EQ(b->m_videoFileName, a->m_videoFileName);
        EXPECT_EQ(b->m_videoClipName, a->m_videoClipName);
        EXPECT_EQ(b->m_videoType, c.type);
        EXPECT_EQ(b->m_scaleType, c.scale);
        EXPECT_EQ(b->m_loop, c.loop);
        EXPECT_EQ(b->m_startOnLoad, c.start);
        EXPECT_EQ(b->getID(), 7);
        EXPECT_EQ(b->getScale(), core::vector3df(10, 10, 1)) << "the base block's scale";
        // With physics off, reading the attributes opens no clip, so no texture is made.
        EXPECT_EQ(b->m_texture, nullptr);
        out->drop();
    }

    // A name outside the table reads as -1; keys that are missing keep their values.
    io::IAttributes* in = newAttributes();
    in->addString("VideoType", "Sideways");
    fresh->deserializeAttributes(in);
    EXPECT_EQ(fresh->m_videoType, -1);
    // ScaleType was not in the input, so it keeps its default of SCALE_FIT_WINDOW.
    EXPECT_EQ(fresh->m_scaleType, VideoObject::SCALE_FIT_WINDOW);
    EXPECT_STREQ(fresh->m_videoFileName.c_str(), "Content/Videos/zorvo.ogg");
    in->drop();
}

TEST_F(VideoObjectTest, ALevelOpensItsClipsFullScreenOrOnTheBox)
{
    auto videoNode = [](const char* name, const char* clip, const char* type) {
        // Each node gets a 4, 3, 1 scale and StartOnLoad false. The clips should then open paused,
        // with the scale taken from the file.
        return node("VideoObject", baseBlock(name, -1, "0, 0, 0", "0, 0, 0", "4, 3, 1") +
                                       "<string name=\"VideoFileName\" value=\"Content/Videos/GameOver.ogg\" />\n"
                                       "<string name=\"VideoClipName\" value=\"" + clip + "\" />\n"
                                       "<enum name=\"VideoType\" value=\"" + type + "\" />\n"
                                       "<bool name=\"StartOnLoad\" value=\"false\" />\n");
    };
    work.write("Videos.irr", leveltest::scene(videoNode("wall screen", "wall", "In 3D Space") +
                                              videoNode("overlay", "overlay", "Fullscreen")));
    ASSERT_TRUE(load(work.file("Videos.irr")));
    auto* wall = static_cast<VideoObject*>(smgr->getSceneNodeFromName("wall screen"));
    auto* overlay = static_cast<VideoObject*>(smgr->getSceneNodeFromName("overlay"));
    ASSERT_NE(wall, nullptr);
    ASSERT_NE(overlay, nullptr);
    EXPECT_EQ(wall->getScale(), core::vector3df(4, 3, 1));
    for (VideoObject* v : {wall, overlay}) {
        SCOPED_TRACE(v->getName());
        ASSERT_NE(v->m_texture, nullptr);
        // The clip's texture is registered under the clip name, and it is the same texture the
        // object holds.
        EXPECT_EQ(videos->getTextureByName(v->m_videoClipName), v->m_texture);
        EXPECT_EQ(v->m_screenNode->getMaterial(0).getTexture(0), v->m_texture) << "the box shows the clip";
        ASSERT_NE(videos->getTheoClipByName(v->m_videoClipName), nullptr);
        EXPECT_TRUE(videos->getTheoClipByName(v->m_videoClipName)->isPaused()) << "StartOnLoad false";
        // No retry pauses were recorded, so each clip opened on the first try.
        EXPECT_TRUE(waits.empty());
    }
    EXPECT_FALSE(inFullScreenList(wall));
    EXPECT_TRUE(inFullScreenList(overlay));

    // Unloading destroys the clips and takes the full-screen object off the list.
    lm->unloadLevel(true);
    EXPECT_TRUE(videos->getClips().empty());
    EXPECT_TRUE(videos->get2DVideoList().empty());
}

TEST_F(VideoObjectTest, AClipThatDoesNotOpenIsRetriedForThreeSeconds)
{
    VideoObject* missing = new VideoObject(nullptr, smgr, -1, "Content/Videos/NoSuchClip.ogg", "missing", true,
                                           VIDEO_FULLSCREEN, VideoObject::SCALE_FIT_WINDOW, true);
    EXPECT_EQ(missing->m_texture, nullptr);
    // The total is 12 × 250 ms = 3 s of waiting before the object gives up with no texture.
    EXPECT_EQ(waits, std::vector<u32>(12, 250u)) << "13 attempts, 12 pauses of 250 ms";
    EXPECT_FLOAT_EQ(missing->m_retryTime, 0.f);
    EXPECT_FALSE(inFullScreenList(missing));
    missing->drop();

    // A clip that turns up while the object waits is opened, and plays at once.
    static std::string late;
    late = work.file("Late.ogg");
    static std::string source;
    source = work.file("Content/Videos/GameOver.ogg");
    waits.clear();
    VideoObject::s_retryWait = [](u32 ms) {
        waits.push_back(ms);
        // On the third pause the clip is renamed to the path being tried, so the next attempt
        // finds it.
        if (waits.size() == 3)
            std::rename(source.c_str(), late.c_str());
    };
    VideoObject* v = new VideoObject(nullptr, smgr, -1, late.c_str(), "late", false, VIDEO_FULLSCREEN,
                                     VideoObject::SCALE_NONE, true);
    ASSERT_NE(v->m_texture, nullptr);
    EXPECT_EQ(waits.size(), 3u);
    // The retry time is three pauses of 0.25 s, 0.75 s in all.
    EXPECT_FLOAT_EQ(v->m_retryTime, 0.75f);
    EXPECT_TRUE(inFullScreenList(v));
    EXPECT_FALSE(videos->getTheoClipByName("late")->isPaused());
    v->drop();
    // The object is dropped here and its pointer is only compared, never dereferenced.
    EXPECT_FALSE(inFullScreenList(v)) << "the destructor takes it off the list";
}

TEST(VideoObjectPlacement, FullScreenFrameStretchesOnWideWindowsAndLetterboxesOnNarrowOnes)
{
    struct Case {
        s32 w, h;
        f32 aspect;
        s32 frameW, frameH;
        core::recti expected;
    } cases[] = {
        {1280, 1024, 1.25f, 1280, 720, core::recti(0, 152, 1280, 872)},
        {1920, 1080, 1920.f / 1080.f, 1280, 720, core::recti(0, 0, 1920, 1080)},
        {1490, 1000, 1.49f, 640, 360, core::recti(0, 81, 1490, 919)},
        {800, 600, 800.f / 600.f, 320, 240, core::recti(0, 0, 800, 600)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.w);
        // Row one: 1280 by 1024 is narrower than the 16:9 frame. The frame fills the width at 1280
        // × 720 / 1280 = 720 rows, so (1024 − 720) / 2 = 152 rows of border go above and below.
        // Row three: 1490 × 360 / 640 ≈ 838 rows, with 81 rows above. Windows matching the frame's
        // ratio are filled whole.
        EXPECT_EQ(VideoObject::destination(c.w, c.h, c.aspect, core::dimension2di(c.frameW, c.frameH)), c.expected);
    }
}

// ---------------------------------------------------------------- transition content

class TransitionContentTest : public TransitionTest {};

TEST_F(TransitionContentTest, WithoutAVideoTheShowingIsOverAtOnce)
{
    // An empty file name gives no video, so init finishes at once.
    TransitionContent content("", "a clip name");
    EXPECT_NE(content.m_loadingTexture, nullptr) << "the loading picture is built content";
    content.init();
    EXPECT_TRUE(content.m_finished);
    EXPECT_EQ(content.m_video, nullptr);
    EXPECT_TRUE(videos->getClips().empty());
}

TEST_F(TransitionContentTest, TheVideoCanBeSkippedOnlyAfterItsFirstSecond)
{
    TransitionContent content("", "");
    // The clip is set after construction, so init opens it rather than nothing.
    content.changeVideo(GameOver, "losing clip");
    content.init();
    ASSERT_NE(content.m_video, nullptr);
    ASSERT_NE(content.m_clip, nullptr);
    EXPECT_EQ(content.m_clip, videos->getTheoClipByName("losing clip"));
    EXPECT_TRUE(inFullScreenList(content.m_video));
    EXPECT_FALSE(content.m_finished);

    // The first second only counts time; a skip half a second in is ignored.
    for (int i = 0; i < 5; ++i) {
        // The skip is pressed only on the fifth step, 0.5 s in.
        step(0.1f, i == 4);
        content.update();
    }
    EXPECT_FALSE(content.m_finished);
    EXPECT_NEAR(content.m_elapsed, 0.5f, 1e-5f);
    for (int i = 0; i < 6; ++i) {
        step(0.1f);
        content.update();
    }
    // Six more steps pass one second. Without a skip, the content is still not finished.
    EXPECT_GE(content.m_elapsed, 1.f);
    EXPECT_FALSE(content.m_finished);
    TheoraVideoClip* clip = content.m_clip;
    VideoObject* video = content.m_video;
    // The skip after the first second ends the showing: the video is taken off the full-screen
    // list and the clip is paused.
    step(0.1f, true);
    content.update();
    EXPECT_TRUE(content.m_finished);
    EXPECT_EQ(content.m_video, nullptr);
    EXPECT_FALSE(inFullScreenList(video));
    EXPECT_TRUE(clip->isPaused()) << "stopped";
    EXPECT_EQ(videos->getTheoClipByName("losing clip"), clip) << "stays registered until the level goes";
}

TEST_F(TransitionContentTest, TheShowingEndsWhenTheClipIsDoneOrWasNeverFound)
{
    TransitionContent content(GameOver, "losing clip");
    content.init();
    int steps = 0;
    // The loop is capped at 200 steps, which is 20 s.
    while (!content.m_finished && steps < 200) {
        step(0.1f);
        content.update();
        ++steps;
    }
    EXPECT_TRUE(content.m_finished);
    EXPECT_GT(steps, 30) << "the clip runs about 3.6 s";
    EXPECT_LT(steps, 60);

    // Under a one-letter clip name the manager registers another name: nothing is found.
    content.changeVideo(GameOver, "x");
    content.init();
    EXPECT_EQ(content.m_clip, nullptr);
    // A clip that was not found leaves the content unfinished until the next update ends it.
    EXPECT_FALSE(content.m_finished);
    content.update();
    EXPECT_TRUE(content.m_finished);
    EXPECT_EQ(content.m_video, nullptr);
}

}
