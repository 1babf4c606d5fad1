// What glows is what the left button takes, and nothing else: every goal
// object of every room, reached for the way the controls tell a new player
// (the right button held and the mouse lifting or lowering the hand, the mouse
// bringing it over the object, the glow waited for, the left button held). The
// first time, by hand, the bananas glowed but the hand fell flat on the table
// before them and took nothing, and with the apples beside them the button
// pulled the hand onto an apple that never glowed. Each row runs from a few
// slightly different starts and waits.
#include "HouseFixture.h"

#include <set>
#include <string>
#include <vector>

using namespace irr;
using namespace leveltest;

namespace {

struct Reach {
    const char* name;
    const char* level;
    const char* thing;
    std::vector<core::vector2df> via; // the way to the spot, round what stands in it
    core::vector2df at;               // where the body stands
    float over;                       // how high over the thing's middle the hand comes
};
struct Nudge {
    const char* name;
    float dx, dz; // off the spot
    int wait;     // more steps waited once the hand is over the thing
    bool early;   // the button held as soon as it glows, the hand still on its way
};
void PrintTo(const Reach& r, std::ostream* os) { *os << r.thing; }
void PrintTo(const Nudge& n, std::ostream* os) { *os << n.name; }

const char* const Kitchen = "Content/Levels/L1Kitchen.irr";
const char* const Living = "Content/Levels/L2LivingRoom.irr";
const char* const Kids = "Content/Levels/L3KidsMain.irr";
const char* const Dining = "Content/Levels/L4DiningGL.irr";
const char* const Hall = "Content/Levels/L4Finale.irr";

class WhatGlowsIsTaken : public HouseTest, public ::testing::WithParamInterface<std::tuple<Reach, Nudge>> {
protected:
    // Every level object the hand could take.
    std::vector<PhysicsObject*> objects() const
    {
        std::vector<PhysicsObject*> out;
        for (SceneTreeIterator it; !it.End(); it.Next())
            if (auto* o = dynamic_cast<PhysicsObject*>(*it.m_current))
                if (o->m_actor)
                    out.push_back(o);
        return out;
    }
    // Watches every step: what glowed, and what was taken.
    void look(const std::vector<PhysicsObject*>& all)
    {
        for (PhysicsObject* o : all) {
            if (o->m_isInRange)
                glowed.insert(o);
            if (o->m_isGrabbed)
                taken.insert(o);
        }
    }
    void playLooking(const std::vector<PhysicsObject*>& all, int steps = 1)
    {
        for (int i = 0; i < steps; ++i) {
            play();
            look(all);
        }
    }
    TideArms* arms() const { return body() ? dynamic_cast<TideArms*>(body()->m_arms) : nullptr; }

    std::set<PhysicsObject*> glowed, taken;
};

TEST_P(WhatGlowsIsTaken, TheButtonTakesTheThingThatGlows)
{
    const Reach& r = std::get<0>(GetParam());
    const Nudge& n = std::get<1>(GetParam());
    lm->loadLevel(r.level);
    ASSERT_NE(lm->m_levelInfo, nullptr);
    ASSERT_NE(body(), nullptr);
    play(75);
    PhysicsObject* thing = object(r.thing);
    ASSERT_NE(thing, nullptr);
    for (const core::vector2df& p : r.via)
        ASSERT_TRUE(carryBodyTo(p.X, p.Y));
    ASSERT_TRUE(carryBodyTo(r.at.X + n.dx, r.at.Y + n.dz, 0.05f));
    play(30);
    const std::vector<PhysicsObject*> all = objects();
    armsMode();
    TideArms* a = arms();
    ASSERT_NE(a, nullptr);
    look(all);
    // Lifted (or lowered) with the right button held, to a little over it.
    const float height = thing->getAbsolutePosition().Y + r.over;
    rightButton(true);
    for (int i = 0; i < 200 && std::fabs(a->getRightArmTipPosition().y - height) > 0.15f; ++i) {
        moveMouse(0, a->getRightArmTipPosition().y < height ? 3 : -3);
        playLooking(all);
    }
    moveMouse(0, 0);
    rightButton(false);
    playLooking(all);
    // Over it with the mouse alone (or only until it glows), then on until it
    // glows: held still, the arm rests and aims at nothing.
    bool over = false;
    for (int i = 0; i < 400 && !((over || n.early) && thing->m_isInRange); ++i) {
        NxVec3 d = ToNxVec3(thing->getAbsolutePosition()) - a->getRightArmTipPosition();
        d.y = 0.f;
        over = over || d.magnitude() < 0.3f;
        const float ahead = d.dot(a->m_forward), side = d.dot(a->m_side);
        if (over)
            moveMouse(i % 2 ? 1 : -1, 0);
        else
            moveMouse(side > 0.1f ? -2 : side < -0.1f ? 2 : 0, ahead > 0.1f ? 2 : ahead < -0.1f ? -2 : 0);
        playLooking(all);
    }
    moveMouse(0, 0);
    playLooking(all, n.wait);
    ASSERT_TRUE(thing->m_isInRange) << r.thing << " glows once the hand is over it";
    std::vector<PhysicsObject*> glowing;
    for (PhysicsObject* o : all)
        if (o->m_isInRange)
            glowing.push_back(o);
    ASSERT_EQ(glowing.size(), 1u) << "one thing glows at a time";

    // The left button held, the mouse left alone.
    leftButton(true);
    PhysicsObject* held = nullptr;
    for (int i = 0; i < 240 && !held; ++i) {
        playLooking(all);
        for (PhysicsObject* o : all)
            if (o->m_isGrabbed)
                held = o;
    }
    leftButton(false);
    playLooking(all, 2);
    EXPECT_EQ(held, thing) << "the button takes " << r.thing << ", which glowed; it took "
                           << (held ? held->getName() : "nothing");
    for (PhysicsObject* o : taken)
        EXPECT_TRUE(glowed.count(o)) << o->getName() << " was taken but never glowed";
}

// The button held on one glowing thing takes that one or nothing: by hand the
// pull knocked a glass off the trolley, the candle beside it glowed, and the
// button still held took the candle.
class ButtonHeldOnOne : public HouseTest {};

TEST_F(ButtonHeldOnOne, WhatGlowedIsKnockedAwayAndNothingElseIsTaken)
{
    lm->loadLevel(Dining);
    ASSERT_NE(body(), nullptr);
    play(75);
    PhysicsObject* glass = object("Glass east");
    ASSERT_NE(glass, nullptr);
    ASSERT_TRUE(carryBodyTo(-12.f, 7.5f));
    ASSERT_TRUE(carryBodyTo(1.3f, 7.f, 0.05f));
    play(30);
    armsMode();
    raiseHand(200, 3, glass->getAbsolutePosition().Y + 1.f);
    bringHandOver(glass, 0.3f, 400);
    waitForGlow(glass, 120);
    ASSERT_TRUE(glass->m_isInRange) << "the glass glows";
    leftButton(true);
    play(2);
    // Knocked off the trolley, out of the hand's way, the button still down.
    glass->teleportToPosition(NxVec3(6.f, 0.6f, 7.5f));
    glass->m_actor->setLinearVelocity(NxVec3(0, 0, 0));
    std::string taken;
    for (int i = 0; i < 240 && taken.empty(); ++i) {
        play();
        if (PhysicsObject* held = heldThing())
            taken = held->getName();
    }
    leftButton(false);
    play(2);
    // Lying on the floor the glass goes back on the trolley a moment later,
    // under the hand again: that one the button may take.
    EXPECT_TRUE(taken.empty() || taken == "Glass east") << "the button took " << taken << ", not pressed on it";
}

const Reach Rows[] = {
    {"Bananas", Kitchen, "Bananas", {}, {-7.2f, -2.f}, 0.6f},
    {"Cream", Kitchen, "Cream", {{11.f, 6.f}, {20.f, 6.f}}, {21.f, 3.f}, 0.5f},
    {"Sugar", Kitchen, "Sugar", {{11.f, 6.f}, {20.f, 6.f}}, {21.f, 8.f}, 0.5f},
    {"Kettle", Kitchen, "Kettle", {{6.f, 2.f}}, {8.f, 7.6f}, 0.6f},
    {"Jacket", Living, "Suit jacket", {}, {-11.f, 2.5f}, 0.6f},
    {"Brush", Living, "Clothes brush", {}, {14.5f, 6.5f}, 0.5f},
    {"Doll", Kids, "Doll", {}, {-13.8f, 0.4f}, 0.6f},
    // By hand, from south-east of her, the glowing doll was never taken while
    // she lay under the window sill (headless too, from this stand).
    {"DollFromTheSouthEast", Kids, "Doll", {}, {-13.f, -1.4f}, 0.6f},
    {"PlateWest", Dining, "Plate west", {{-12.f, 7.5f}}, {-2.9f, 7.5f}, 0.6f},
    {"PlateEast", Dining, "Plate east", {{-12.f, 7.5f}}, {2.9f, 7.f}, 0.6f},
    // A wine glass is tall: over it is over its rim, 0.8 above its middle
    // (lower, the hand comes at it through the bowl and may knock it over).
    {"GlassWest", Dining, "Glass west", {{-12.f, 7.5f}}, {-1.3f, 7.f}, 1.f},
    {"GlassEast", Dining, "Glass east", {{-12.f, 7.5f}}, {1.3f, 7.f}, 1.f},
    {"Candle", Dining, "Candlestick", {{-12.f, 7.5f}}, {0.f, 7.f}, 0.6f},
    // The paper lies toward the table's west end, out of reach from its south side.
    {"Newspaper", Dining, "Newspaper", {{-12.f, 7.5f}}, {-9.3f, 3.5f}, 0.6f},
    {"Bouquet", Hall, "Bouquet", {}, {6.f, -8.2f}, 0.6f},
    {"LeftSlipper", Hall, "Left slipper", {}, {6.f, -2.6f}, 0.5f},
    {"RightSlipper", Hall, "Right slipper", {}, {8.8f, -0.8f}, 0.5f},
};
// Half the starts hold the button as soon as the thing glows, the way a new
// player did; the other half bring the hand right over it first.
const Nudge Nudges[] = {{"EastAtTheGlow", 0.05f, 0.f, 1, true}, {"SouthOverItWaitTwo", 0.f, -0.05f, 2, false},
                        {"NorthWestAtTheGlowWaitThree", -0.05f, 0.05f, 3, true},
                        {"WestOverIt", -0.05f, 0.f, 1, false}};

INSTANTIATE_TEST_SUITE_P(Rooms, WhatGlowsIsTaken, ::testing::Combine(::testing::ValuesIn(Rows), ::testing::ValuesIn(Nudges)),
                         [](const ::testing::TestParamInfo<std::tuple<Reach, Nudge>>& info) {
                             return std::string(std::get<0>(info.param).name) + "_" + std::get<1>(info.param).name;
                         });

}
