// The game screen's ink drawn as one layer looks as the blots drawn one by one:
// same places, colour and fade, and nothing left once they are gone.
#include "ScreenFixture.h"
#include "screens/InkLayer.h"
#include "screens/Screen_Game.h"

#include <GL/gl.h>
#include <algorithm>
#include <cstdlib>
#include <vector>

using namespace irr;
using namespace screentest;

namespace {
const video::SColor Paper(255, 200, 190, 170);

class InkPicture : public InkTest {
protected:
    void SetUp() override
    {
        InkTest::SetUp();
        ASSERT_NE(nullptr, gameScreen->m_inkLayer);
    }
    // The frame as the game screen draws it over a plain background.
    std::vector<u8> frame()
    {
        video::IVideoDriver* driver = device->getVideoDriver();
        driver->beginScene(true, true, Paper);
        screens->draw();
        std::vector<u8> px(1024 * 768 * 4);
        glReadPixels(0, 0, 1024, 768, GL_RGBA, GL_UNSIGNED_BYTE, px.data());
        driver->endScene();
        return px;
    }
    // The same frame with the blots drawn one by one.
    std::vector<u8> frameOneByOne()
    {
        InkLayer* layer = gameScreen->m_inkLayer;
        gameScreen->m_inkLayer = nullptr;
        std::vector<u8> px = frame();
        gameScreen->m_inkLayer = layer;
        return px;
    }
    struct Difference {
        double mean = 0;
        int p99 = 0;      // 99th percentile of the largest channel difference
        double inked = 0; // share of pixels that differ by more than a little
    };
    static Difference compare(const std::vector<u8>& a, const std::vector<u8>& b)
    {
        Difference d;
        std::vector<int> worst;
        worst.reserve(a.size() / 4);
        int inked = 0;
        for (size_t i = 0; i < a.size(); i += 4) {
            int w = 0;
            for (int c = 0; c < 3; ++c)
                w = std::max(w, std::abs(int(a[i + c]) - int(b[i + c])));
            worst.push_back(w);
            d.mean += w;
            inked += w > 8;
        }
        d.mean /= double(worst.size());
        std::nth_element(worst.begin(), worst.begin() + long(worst.size() * 99 / 100), worst.end());
        d.p99 = worst[worst.size() * 99 / 100];
        d.inked = double(inked) / double(worst.size());
        return d;
    }
};

TEST_F(InkPicture, LayerLooksLikeTheBlotsDrawnOneByOneAsTheyFade)
{
    const std::vector<u8> clean = frame();
    std::srand(4242);
    // Three rises a little apart: blots of three ages, many overlapping.
    for (float level : {35.f, 55.f, 75.f}) {
        body->m_suspicion.increase(level - body->m_suspicion.m_level);
        step(12);
    }
    ASSERT_GE(gameScreen->m_splatters.size(), 15u);
    for (int stage = 0; stage < 5; ++stage) {
        SCOPED_TRACE(stage);
        const std::vector<u8> layered = frame(), oneByOne = frameOneByOne();
        EXPECT_GT(compare(clean, oneByOne).inked, 0.05); // there is ink to compare
        const Difference d = compare(layered, oneByOne);
        EXPECT_LT(d.mean, 2.0);
        EXPECT_LE(d.p99, 12);
        step(25);
    }
    // Everything has faded: no ink is left on the picture.
    step(120);
    ASSERT_TRUE(gameScreen->m_splatters.empty());
    const Difference gone = compare(frame(), frameOneByOne());
    EXPECT_EQ(0.0, gone.inked);
    EXPECT_EQ(0, gone.p99);
    EXPECT_EQ(0u, gameScreen->m_inkLayer->inkedTiles());
}

// The benchmark's crowd: a rise every ninth frame keeps about a hundred blots of
// many ages on screen, most of them overlapping others. Compared on every frame
// of a few fade steps, the picture between steps included.
TEST_F(InkPicture, CrowdOfAHundredBlotsLooksLikeTheBlotsDrawnOneByOne)
{
    const std::vector<u8> clean = frame();
    std::srand(2024);
    int frames = 0;
    auto play = [&](int n, bool draw) {
        for (int i = 0; i < n; ++i) {
            if (++frames % 9 == 0) {
                if (body->m_suspicion.m_level > 60.f)
                    body->m_suspicion.m_level = 30.f;
                body->m_suspicion.increase(3.f);
            }
            step();
            if (draw)
                frame();
        }
    };
    play(300, false);
    ASSERT_GE(gameScreen->m_splatters.size(), 80u);
    for (int f = 0; f < 8; ++f) {
        SCOPED_TRACE(f);
        play(1, false);
        const std::vector<u8> layered = frame(), oneByOne = frameOneByOne();
        EXPECT_GT(compare(clean, oneByOne).inked, 0.2);
        const Difference d = compare(layered, oneByOne);
        // Blots of many ages mix as if equally faded: close, not exact.
        EXPECT_LT(d.mean, 13.0);
        EXPECT_LE(d.p99, 80);
    }
    // Frames between fade steps lay the same picture over: it is not mixed again.
    frame();
    const size_t mixes = gameScreen->m_inkLayer->mixes();
    const std::vector<u8> again = frame();
    EXPECT_EQ(mixes, gameScreen->m_inkLayer->mixes());
    EXPECT_EQ(0, compare(frame(), again).p99);
}

// Blots of one age pile up where they overlap just as when drawn one by one:
// thirty from three batches at once, their fade clocks in step with the layer's,
// compared as they fade.
TEST_F(InkPicture, PileOfOneAgeLooksLikeTheBlotsDrawnOneByOne)
{
    std::srand(515);
    body->m_suspicion.m_level = 95.f;
    gameScreen->m_prevSuspicion = 95.f;
    for (int batch = 0; batch < 3; ++batch)
        gameScreen->determineSplatterCount();
    gameScreen->m_inkFadeTimer = 0.f;
    ASSERT_EQ(30u, gameScreen->m_splatters.size());
    for (int stage = 0; stage < 6; ++stage) {
        SCOPED_TRACE(stage);
        const Difference d = compare(frame(), frameOneByOne());
        // Up to ten blots deep, the blots drawn one by one round at every layer.
        EXPECT_LT(d.mean, 1.0);
        EXPECT_LE(d.p99, 14);
        step(20);
    }
}

TEST_F(InkPicture, InkComesBackAfterTheLayerEmptied)
{
    const std::vector<u8> clean = frame();
    std::srand(99);
    body->m_suspicion.increase(15.f);
    step();
    frame();
    step(200); // gone
    EXPECT_EQ(0.0, compare(frame(), frameOneByOne()).inked);
    body->m_suspicion.increase(10.f);
    step();
    const std::vector<u8> layered = frame(), oneByOne = frameOneByOne();
    EXPECT_GT(compare(clean, layered).inked, 0.02);
    EXPECT_LE(compare(layered, oneByOne).p99, 12);
}

}
