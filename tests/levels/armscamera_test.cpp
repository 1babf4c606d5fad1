// The arms camera in the real rooms with the real body: the body stands beside
// the kitchen table, by a kids' room wall, by the tutorial's crates with a crate
// held, and the player moves the hand with the mouse (low, out, up, sideways).
// Whatever the hand does, the camera stays in the room's open space on the
// body's side, over the table top, with the hand in view.
#include "HouseFixture.h"
#include "HouseRoutes.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace {

using namespace leveltest;
using irr::core::vector3df;

// A mouse move the player holds for some steps: x to the right, y up the
// screen; with the right button held, y lifts or lowers the hand.
struct Move {
    const char* name;
    int dx, dy;
    bool lift;
    int steps;
};
const Move Moves[] = {
    {"at rest", 0, 0, false, 45},       {"lowered", 0, -10, true, 60},  {"reaching out low", 0, 3, false, 60},
    {"to the left", -3, 0, false, 60},  {"to the right", 3, 0, false, 120}, {"raised", 0, 10, true, 90},
    {"reaching out high", 0, 3, false, 60}, {"drawn back", 0, -3, false, 120}, {"lowered again", 0, -10, true, 90},
};

struct Spot {
    const char* name;
    const char* level;
    float x, z;     // where the body stands
    float faceX, faceZ; // the way the feet camera looked when arms mode began
    const char* held;   // an object taken first, or null
    const char* table;  // a table the hand works at, or null
};

class ArmsCamera : public HouseTest, public ::testing::WithParamInterface<Spot> {
protected:
    // Angles of `point` right of and below the middle of the view, in degrees.
    irr::core::vector2df inView(const vector3df& point) const
    {
        const vector3df eye = camera->getPosition();
        vector3df ahead = (camera->m_camera->getTarget() - eye).normalize();
        vector3df right = vector3df(0, 1, 0).crossProduct(ahead).normalize();
        vector3df up = ahead.crossProduct(right);
        const vector3df v = point - eye;
        const float depth = v.dotProduct(ahead);
        return irr::core::vector2df(std::atan2(v.dotProduct(right), depth), std::atan2(-v.dotProduct(up), depth)) *
               irr::core::RADTODEG;
    }
    // The first thing of the room itself (walls, floor, furniture) between the
    // two points, as the height it was met at; nothing: -1000.
    float staticBetween(const vector3df& a, const vector3df& b) const
    {
        NxVec3 dir = ToNxVec3(b - a);
        const float length = dir.magnitude();
        if (length < 1e-4f)
            return -1000.f;
        NxRaycastHit hit;
        NxScene* scene = game.m_physicsManager->m_pScene;
        if (!scene->raycastClosestShape(NxRay(ToNxVec3(a), dir / length), NX_ALL_SHAPES, hit, 1, length))
            return -1000.f;
        return hit.worldImpact.y;
    }
    void lookFrom(float x, float z)
    {
        // Stored with x mirrored, as the feet camera keeps it.
        camera->m_forward = vector3df(-x, 0, z).normalize();
        camera->m_manualTurn = true;
    }
};

TEST_P(ArmsCamera, StaysOnTheBodysSideOverTheTableWithTheHandInView)
{
    const Spot& s = GetParam();
    lm->loadLevel(s.level);
    ASSERT_NE(body(), nullptr);
    play(75);
    if (s.held) {
        PhysicsObject* o = object(s.held);
        ASSERT_NE(o, nullptr);
        const vector3df at = o->getAbsolutePosition();
        ASSERT_TRUE(carryBodyTo(at.X, at.Z - 3.f));
        play(30);
        ASSERT_TRUE(grab(o));
    }
    ASSERT_TRUE(carryBodyTo(s.x, s.z));
    lookFrom(s.faceX, s.faceZ);
    play(120);
    TideBody* b = body();
    armsMode();
    ASSERT_EQ(b->getMode(), ITideBodyNode::MODE_ARMS);
    PhysicsObject* table = s.table ? object(s.table) : nullptr;
    const irr::core::aabbox3df tableBox = table ? table->getTransformedBoundingBox() : irr::core::aabbox3df();
    play(60);
    // The room's shell (walls, what is built into them) holds the body; every
    // other static thing is furniture.
    std::vector<irr::core::aabbox3df> furniture, shells;
    for (SceneTreeIterator it; !it.End(); it.Next())
        if (auto* o = dynamic_cast<PhysicsObject*>(*it.m_current))
            if (o->isStatic()) {
                const irr::core::aabbox3df box = o->getTransformedBoundingBox();
                (box.isPointInside(ToVector3df(torso())) ? shells : furniture).push_back(box);
            }
    ASSERT_FALSE(shells.empty());
    ASSERT_GE(furniture.size(), 2u);
    PhysicsObject* ceiling = object("Ceiling");
    ASSERT_TRUE(ceiling && ceiling->m_meshNode);
    ceiling->m_meshNode->updateAbsolutePosition();
    const float ceilingY = ceiling->m_meshNode->getTransformedBoundingBox().MinEdge.Y;

    for (const Move& m : Moves) {
        for (int i = 0; i < m.steps; ++i) {
            if (m.lift)
                rightButton(true);
            moveMouse(m.dx, m.dy);
            play();
            const vector3df eye = camera->getPosition(), hand = b->getTarget();
            const vector3df torsoTop = ToVector3df(torso()) + vector3df(0, 1.f, 0);
            const std::string at = std::string(m.name) + ", step " + std::to_string(i) + ": camera " +
                                   std::to_string(eye.X) + ", " + std::to_string(eye.Y) + ", " +
                                   std::to_string(eye.Z) + ", hand " + std::to_string(hand.X) + ", " +
                                   std::to_string(hand.Y) + ", " + std::to_string(hand.Z);
            ASSERT_EQ(b->getMode(), ITideBodyNode::MODE_ARMS) << at;
            for (const irr::core::aabbox3df& box : furniture)
                ASSERT_FALSE(box.isPointInside(eye)) << "never inside the furniture, " << at;
            for (const irr::core::aabbox3df& box : shells)
                ASSERT_TRUE(box.isPointInside(eye)) << "inside the room, " << at;
            ASSERT_GT(eye.Y, torsoTop.Y - 1.f) << "never below the torso, " << at;
            ASSERT_LT(eye.Y, ceilingY) << "under the ceiling, " << at;
            // A hand under a table top or a sill cannot be seen from over it;
            // the camera stays over the top and the hand shows again once out.
            float top = -1000.f;
            // Probes within the ball's outline: pressed into a wall, one at its
            // edge lies inside the wall and meets the wall's own faces there.
            // Pressed in deeper, a probe past the wall's face is left out.
            // The hand's middle itself can sit inside a wall it presses on (by
            // some hundredths): it is looked for a little toward the body, and
            // in front of the wall's face when the face lies between.
            vector3df toBody = ToVector3df(torso()) - hand;
            toBody.Y = 0.f;
            vector3df from = hand;
            if (toBody.getLength() > 0.1f) {
                const vector3df out = toBody.normalize();
                from = hand + out * 0.05f;
                NxRaycastHit face;
                NxScene* scene = game.m_physicsManager->m_pScene;
                if (scene->raycastClosestShape(NxRay(ToNxVec3(hand + out * 0.3f), ToNxVec3(-out)), NX_ALL_SHAPES,
                                               face, 1, 0.3f))
                    from = ToVector3df(face.worldImpact) + out * 0.05f;
            }
            for (const vector3df& by : {vector3df(0, 0, 0), vector3df(0.25f, 0, 0), vector3df(-0.25f, 0, 0),
                                        vector3df(0, 0, 0.25f), vector3df(0, 0, -0.25f)})
                if (staticBetween(from, from + by) == -1000.f) {
                    // Everything is under the ceiling: over the hand, only what is below it counts.
                    const float over = staticBetween(from + by, from + by + vector3df(0, 4.f, 0));
                    if (over < ceilingY - 0.01f)
                        top = std::max(top, over);
                }
            if (top > -1000.f) {
                ASSERT_GT(eye.Y, top) << "over what the hand is under, " << at;
            } else {
                // The hand is a ball: its middle or its top shows past an edge it grazes.
                const bool hidden = staticBetween(from, eye) > -1000.f &&
                                    staticBetween(from + vector3df(0, 0.2f, 0), eye) > -1000.f;
                ASSERT_FALSE(hidden) << "nothing of the room hides the hand, " << at;
                // Once the camera has caught up with a move, the hand shows.
                if (i >= 20) {
                    const irr::core::vector2df seen = inView(hand);
                    ASSERT_LT(std::fabs(seen.X), 32.f) << "the hand in view, " << at;
                    ASSERT_LT(std::fabs(seen.Y), 27.f) << "the hand in view, " << at;
                }
            }
            if (table) {
                ASSERT_FALSE(tableBox.isPointInside(eye)) << "never in or under the table, " << at;
                irr::core::aabbox3df near = tableBox;
                near.MinEdge -= vector3df(1.5f, 0, 1.5f);
                near.MaxEdge += vector3df(1.5f, 0, 1.5f);
                if (near.isPointInside(vector3df(hand.X, tableBox.MinEdge.Y + 0.1f, hand.Z)))
                    ASSERT_GT(eye.Y, tableBox.MaxEdge.Y + 0.3f) << "over the table top, " << at;
            }
            if (s.held) {
                PhysicsObject* o = object(s.held);
                ASSERT_TRUE(o->m_isGrabbed) << at;
                ASSERT_GT(eye.getDistanceFrom(o->getAbsolutePosition()), 2.f)
                    << "the held object does not fill the view, " << at;
                // From close behind the hand a held crate took up more than the
                // whole view: its ball spans at most two thirds of the view's
                // 60 degrees.
                if (i == m.steps - 1) {
                    vector3df middle = o->getBoundingBox().getCenter();
                    o->getAbsoluteTransformation().transformVect(middle);
                    const float ball = 0.5f * o->getBoundingBox().getExtent().getLength();
                    const float seenFrom = eye.getDistanceFrom(middle);
                    ASSERT_GT(seenFrom, ball) << at;
                    EXPECT_LT(2.f * std::asin(ball / seenFrom) * irr::core::RADTODEG, 40.f)
                        << "the held crate leaves room around it in the view, " << at;
                    const irr::core::vector2df seen = inView(middle);
                    EXPECT_LT(std::fabs(seen.X), 32.f) << "the crate in view, " << at;
                    EXPECT_LT(std::fabs(seen.Y), 27.f) << "the crate in view, " << at;
                }
            }
        }
        moveMouse(0, 0);
        rightButton(false);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Rooms, ArmsCamera,
    ::testing::Values(
        Spot{"KitchenTableWestEnd", routes::kitchen::Level, -7.2f, -2.f, 1, 0, nullptr, "Kitchen table"},
        Spot{"KitchenTableSouthSide", routes::kitchen::Level, -4.f, -4.9f, 0, 1, nullptr, "Kitchen table"},
        Spot{"KitchenTableNorthSide", routes::kitchen::Level, -4.f, 1.f, 0, -1, nullptr, "Kitchen table"},
        Spot{"KitchenTableSouthSideLookingAway", routes::kitchen::Level, -4.f, -4.9f, 0, -1, nullptr,
             "Kitchen table"},
        Spot{"KidsRoomWestWall", "Content/Levels/L3KidsMain.irr", -15.f, 0.6f, -1, 0, nullptr, nullptr},
        Spot{"KidsRoomSouthWall", "Content/Levels/L3KidsMain.irr", 5.f, -14.8f, 0, -1, nullptr, nullptr},
        Spot{"KidsRoomBackToTheSouthWall", "Content/Levels/L3KidsMain.irr", 5.f, -14.9f, 0, 1, nullptr, nullptr},
        Spot{"KidsRoomBackToTheWindow", "Content/Levels/L3KidsMain.irr", -16.8f, 0.6f, 1, 0, nullptr, nullptr},
        Spot{"KidsRoomEastWallAtTheSide", "Content/Levels/L3KidsMain.irr", 16.5f, -13.5f, 0.7071f, 0.7071f, nullptr,
             nullptr},
        Spot{"TutorialCrateHeldByTheStack", routes::tutorial::Level, -6.f, -0.5f, 0, 1, "Crate alone",
             nullptr},
        // As players stand to lift it on: the stack a crate width beside the body.
        Spot{"TutorialCrateHeldBesideTheStack", routes::tutorial::Level, -3.6f, 4.f, -1, 0, "Crate alone",
             nullptr}),
    [](const ::testing::TestParamInfo<Spot>& info) { return std::string(info.param.name); });

}

namespace {

// By hand in the dining room a player took a glass off the trolley, turned the
// camera alone round to the table behind and took arms mode: the hand hung
// behind the body, the view turned on it as it moved (30 to 90 degrees), and
// the mouse pushed the glass toward the player. Turned that far from the hand,
// the hand works the way it reaches from the body, and the view looks that way.
class ArmsCameraTurnedAway : public HouseTest {};

TEST_F(ArmsCameraTurnedAway, TheViewLooksTheWayTheMouseMovesTheHand)
{
    lm->loadLevel("Content/Levels/L4DiningGL.irr");
    ASSERT_NE(body(), nullptr);
    play(4 + 30);
    PhysicsObject* glass = object("Glass west");
    ASSERT_NE(glass, nullptr);
    ASSERT_TRUE(carryBodyTo(-12.f, 7.5f) && carryBodyTo(-1.3f, 7.f));
    play(20);
    ASSERT_TRUE(grab(glass));
    TideBody* b = body();
    b->forceFeetMode();
    playUntil([&] { return b->getMode() == ITideBodyNode::MODE_FEET; }, 30);
    play(30);
    // The camera alone turned to look away from where the hand hangs (the
    // feet camera keeps its forward with x mirrored).
    auto* arms = dynamic_cast<TideArms*>(b->m_arms);
    ASSERT_NE(arms, nullptr);
    const NxVec3 hand = glass->m_actor->getGlobalPosition() - torso();
    camera->m_forward = vector3df(hand.x, 0, -hand.z).normalize();
    camera->m_manualTurn = true;
    play(120);
    armsMode();
    const vector3df ahead = vector3df(arms->m_forward.x, 0, arms->m_forward.z).normalize();

    const struct {
        const char* name;
        int dx, dy;
    } moves[] = {{"left", -3, 0}, {"right", 3, 0}, {"forward", 0, 3}, {"back", 0, -3}};
    for (const auto& m : moves) {
        for (int i = 0; i < 40; ++i) {
            moveMouse(m.dx, m.dy);
            play();
            vector3df view = camera->m_camera->getTarget() - camera->getPosition();
            view.Y = 0.f;
            if (i < 20 || view.getLength() < 1e-3f)
                continue;
            const float apart = std::acos(std::min(1.f, view.normalize().dotProduct(ahead))) * irr::core::RADTODEG;
            ASSERT_LT(apart, 35.f) << m.name << ", step " << i << ": the view turned away from the hand's forward";
        }
        moveMouse(0, 0);
        play(10);
        ASSERT_TRUE(glass->m_isGrabbed) << m.name;
    }
}


// A player lifting the bananas high over the kitchen table saw the top third of
// the view black: the camera had risen through the ceiling, which rays did not
// meet, and looked from over the walls. Here the view is set to want a place
// well over the ceiling, as a bigger thing held high would.
class ArmsCameraUnderTheCeiling : public HouseTest {};

TEST_F(ArmsCameraUnderTheCeiling, AViewWantedOverTheCeilingStaysUnderIt)
{
    lm->loadLevel(routes::kitchen::Level);
    ASSERT_NE(body(), nullptr);
    play(75);
    ASSERT_TRUE(carryBodyTo(-4.f, -4.9f));
    camera->m_forward = vector3df(0, 0, 1);
    camera->m_manualTurn = true;
    play(120);
    armsMode();
    PhysicsObject* ceiling = object("Ceiling");
    ASSERT_TRUE(ceiling && ceiling->m_meshNode);
    ceiling->m_meshNode->updateAbsolutePosition();
    const float ceilingY = ceiling->m_meshNode->getTransformedBoundingBox().MinEdge.Y;
    camera->m_armsOffset.Y = 4.f;
    float wanted = 0.f;
    for (int i = 0; i < 180; ++i) {
        rightButton(true);
        moveMouse(0, 10);
        play();
        const vector3df eye = camera->getPosition();
        ASSERT_LT(eye.Y, ceilingY) << "step " << i << ", hand at " << body()->getTarget().Y;
        wanted = std::max(wanted, body()->getTarget().Y + camera->m_armsOffset.Y);
    }
    moveMouse(0, 0);
    rightButton(false);
    EXPECT_GT(wanted, ceilingY + 1.f) << "the view wanted a place over the ceiling";
}

} // namespace
