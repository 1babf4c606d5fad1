// The suspicion meter: rises, clamping, the slow shown value and the bar layout.
#include "physics/ITideBodyNode.h"
#include "shell/Game.h"
#include "triggers/Suspicion.h"

#include <gtest/gtest.h>

using namespace irr;

// increase copies the old level into m_shown before adding the amount and returns the meter for
// chaining. Only a positive amount sets m_raised, and nothing is clamped here.
TEST(Suspicion, IncreaseKeepsThePreviousLevelAsTheShownValue)
{
    Suspicion s;
    EXPECT_EQ(0.f, s.m_level);
    EXPECT_EQ(0.f, s.m_shown);
    EXPECT_FALSE(s.m_raised);

    s.m_level = 20.f;
    EXPECT_EQ(&s, s.increase(10.f));
    EXPECT_EQ(30.f, s.m_level);
    EXPECT_EQ(20.f, s.m_shown);
    EXPECT_TRUE(s.m_raised);

    // Zero and negative amounts leave the flag as it is and are not clamped here.
    s.m_raised = false;
    s.increase(0.f);
    EXPECT_EQ(30.f, s.m_shown);
    EXPECT_FALSE(s.m_raised);
    s.increase(-5.f);
    EXPECT_EQ(25.f, s.m_level);
    EXPECT_EQ(30.f, s.m_shown);
    EXPECT_FALSE(s.m_raised);
    s.increase(-40.f);
    EXPECT_EQ(-15.f, s.m_level);
}

// update clamps both the level and the shown value to 0..100. It then moves the shown value toward
// the level by 0.000001 upward or 0.001 downward. For example, a shown value of 250 clamps to 100
// and then falls to 99.999, while -4 clamps to 0 and then rises to 0.000001.
TEST(Suspicion, UpdateClampsAndMovesTheShownValueOneSmallStep)
{
    const struct {
        float level, shown;
        float levelAfter, shownAfter;
    } cases[] = {
        {30.f, 20.f, 30.f, 20.f + 0.000001f},  // creeps up
        {25.f, 30.f, 25.f, 30.f - 0.001f},     // falls a thousand times faster
        {40.f, 32.f, 40.f, 32.f},              // above 32 a single-precision step is lost
        {150.f, 20.f, 100.f, 20.f + 0.000001f},
        {-3.f, 0.f, 0.f, 0.f},
        {50.f, 250.f, 50.f, 100.f - 0.001f},
        {10.f, -4.f, 10.f, 0.000001f},
        {100.f, 100.f, 100.f, 100.f},
    };
    for (const auto& c : cases) {
        Suspicion s;
        s.m_level = c.level;
        s.m_shown = c.shown;
        s.update();
        EXPECT_EQ(c.levelAfter, s.m_level) << c.level << " / " << c.shown;
        EXPECT_EQ(c.shownAfter, s.m_shown) << c.level << " / " << c.shown;
    }

    // The bar stays near 20 until the next increase copies the level.
    Suspicion s;
    s.m_level = 20.f;
    s.increase(10.f);
    // One hundred upward steps add at most 0.0001, so the bar stays near 20 until increase copies
    // the level.
    for (int i = 0; i < 100; ++i)
        s.update();
    EXPECT_NEAR(20.f, s.m_shown, 0.001f);
    s.increase(0.f);
    EXPECT_EQ(30.f, s.m_shown);
}

// Sizes scale by screen height / 768, measured from the picture corner at (25, 25). At 1200 the
// factor is 1.5625, so the 256 by 128 picture becomes 400 by 200. The bar offset (48, 56) becomes
// (75, 87.5), giving (100, 112), and its 200 by 34 size becomes 312 by 53. The fill width is level
// / 100 of the bar: 50 gives 100 of 200.
TEST(Suspicion, MeterLayoutScalesWithTheScreenHeight)
{
    Suspicion::Layout a = Suspicion::layout(768, 0.f, core::dimension2du(256, 128));
    EXPECT_EQ(core::recti(73, 81, 273, 115), a.bar);
    EXPECT_EQ(0, a.fill.getWidth());
    EXPECT_EQ(core::recti(25, 25, 281, 153), a.picture);

    Suspicion::Layout half = Suspicion::layout(768, 50.f, core::dimension2du(256, 128));
    EXPECT_EQ(core::recti(73, 81, 173, 115), half.fill);

    Suspicion::Layout big = Suspicion::layout(1200, 100.f, core::dimension2du(256, 128));
    EXPECT_EQ(core::recti(100, 112, 412, 165), big.bar);
    EXPECT_EQ(big.bar, big.fill);
    EXPECT_EQ(core::recti(25, 25, 425, 225), big.picture);
}

namespace {
// getSuspicion hands out the body's own meter, so the meter can be reached through game.m_player.
class BodyWithMeter : public ITideBodyNode {
public:
    BodyWithMeter() : ITideBodyNode(nullptr, nullptr) {}
    void render() override {}
    const core::aabbox3df& getBoundingBox() const override { return m_box; }
    ISuspicionMeter* getSuspicion() override { return &meter; }
    Suspicion meter;

private:
    core::aabbox3df m_box;
};
}

// With no player there is no meter. Once a player is set, the meter found is that body's own.
TEST(Suspicion, ThePlayersMeterIsFoundThroughTheBody)
{
    ASSERT_EQ(nullptr, game.m_player);
    EXPECT_EQ(nullptr, Suspicion::ofPlayer());
    BodyWithMeter* body = new BodyWithMeter();
    game.m_player = body;
    EXPECT_EQ(&body->meter, Suspicion::ofPlayer());
    game.m_player = nullptr;
    body->drop();
}

// Without a device no meter texture is loaded. Increase, update and draw still work, and the level
// is kept.
TEST(Suspicion, WorksWithoutDeviceOrSound)
{
    ASSERT_EQ(nullptr, game.getDevice());
    Suspicion s;
    EXPECT_EQ(nullptr, s.m_meterTexture);
    s.increase(5.f);
    s.update();
    s.draw();
    EXPECT_EQ(5.f, s.m_level);
}
