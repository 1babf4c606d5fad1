// The arms as a player sees them: the real program in a window, its own frame
// loop and the play driver's input; a camera placed beside the body looks at
// where the arm capsules are.
#include "PlayDriver.h"
#include "PlayMoves.h"
#include "TutorialRoute.h"

#include "levels/LevelManager.h"
#include "levels/PhysicsObject.h"
#include "physics/PhysicsManager.h"
#include "physics/TideArms.h"
#include "physics/TideBody.h"
#include "physics/TideLegs.h"
#include "physics/SoftBodyNode.h"
#include "screens/ScreenManager.h"
#include "shell/Game.h"
#include "triggers/TriggerObject.h"

#include <gtest/gtest.h>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

using namespace irr;
using core::vector3df;

namespace {

using play::flat;
using play::shortOf;

// ---------------------------------------------------------------- the drawn arms

// The pixels around points of the world that the arms' meshes draw: those that
// change when the arm meshes in use are hidden, seen from a camera beside the body.
// The torso and legs are knitted in the arms' own teal, so they are left out of
// both pictures: a hand hanging in front of a leg would change no pixel.
class DrawnArms {
public:
    DrawnArms(play::Driver& driver, TideArms* arms, TideLegs* legs)
        : d(driver), m_arms(arms), m_rest{arms->m_owner->m_torsoMesh, arms->m_owner->m_torsoDepthMesh,
                                           legs->m_rightSoftLeg, legs->m_leftSoftLeg}
    {
    }

    // Looks at the body from the front, a little to its right and above.
    void lookAtBody(const vector3df& torso) { look(torso + vector3df(3.f, 2.5f, 5.5f), torso + vector3df(0.f, 0.5f, 1.f)); }
    void look(const vector3df& from, const vector3df& at)
    {
        scene::ICameraSceneNode* camera = game.getDevice()->getSceneManager()->getActiveCamera();
        camera->setPosition(from);
        camera->setTarget(at);
        camera->updateAbsolutePosition();
    }

    struct Near {
        int changed = 0; // pixels the arm meshes drew
        int cloth = 0;   // of those, in the arm's knitted teal
        int brown = 0;   // or in the boots' brown the hand is made in
    };
    std::vector<Near> around(const std::vector<vector3df>& points, int radius = 7)
    {
        std::vector<scene::ISceneNode*> shownRest;
        for (scene::ISceneNode* node : m_rest)
            if (node && node->isVisible()) {
                node->setVisible(false);
                shownRest.push_back(node);
            }
        // Drawing brings the camera's matrices up to date for the projection.
        d.redraw();
        std::vector<core::position2di> at(points.size());
        for (size_t i = 0; i < points.size(); ++i)
            d.project(points[i], at[i]);
        std::vector<std::vector<play::Rgb>> shown = patches(at, radius);
        for (scene::IAnimatedMeshSceneNode* mesh : meshes())
            mesh->setVisible(false);
        d.redraw();
        std::vector<std::vector<play::Rgb>> hidden = patches(at, radius);
        for (scene::IAnimatedMeshSceneNode* mesh : meshes())
            mesh->setVisible(true);
        for (scene::ISceneNode* node : shownRest)
            node->setVisible(true);
        d.redraw();
        std::vector<Near> out(points.size());
        for (size_t i = 0; i < points.size(); ++i)
            for (size_t k = 0; k < shown[i].size(); ++k) {
                const play::Rgb& a = shown[i][k];
                const play::Rgb& b = hidden[i][k];
                if (std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b) < 30)
                    continue;
                ++out[i].changed;
                if (a.g > a.r + 10 && a.b > a.r)
                    ++out[i].cloth;
                if (a.r > a.g && a.g >= a.b && a.r > a.b + 15)
                    ++out[i].brown;
            }
        return out;
    }

private:
    std::vector<scene::IAnimatedMeshSceneNode*> meshes() const
    {
        if (m_arms->m_active)
            return {m_arms->m_rightLongMesh, m_arms->m_leftLongMesh};
        return {m_arms->m_rightShortMesh, m_arms->m_leftShortMesh};
    }
    std::vector<std::vector<play::Rgb>> patches(const std::vector<core::position2di>& at, int radius)
    {
        std::vector<std::vector<play::Rgb>> out;
        for (const core::position2di& p : at) {
            out.emplace_back();
            for (int y = -radius; y <= radius; ++y)
                for (int x = -radius; x <= radius; ++x)
                    out.back().push_back(d.pixel(p.X + x, p.Y + y));
        }
        return out;
    }

    play::Driver& d;
    TideArms* m_arms;
    std::vector<scene::ISceneNode*> m_rest;
};

std::vector<vector3df> segmentsOf(const std::vector<NxActor*>& chain, std::initializer_list<int> indices)
{
    std::vector<vector3df> out;
    for (int i : indices)
        out.push_back(ToVector3df(chain[size_t(i)]->getGlobalPosition()));
    return out;
}

TEST(ArmsDrawn, TheArmMeshesAreDrawnAlongTheirCapsulesAndTheHeldCrateAtTheHand)
{
    const play::TutorialRoute route;
    play::Driver d;
    // The pixels are looked at: drawn as the game draws them by default.
    play::Settings settings;
    settings.shadowQuality = 0;
    ASSERT_TRUE(d.start(settings));
    ASSERT_TRUE(play::enterTutorialAtTheCrate(d, route));
    play::Moves m(d);
    d.step(60);
    TideArms* arms = m.arms();
    ASSERT_TRUE(arms && arms->isBuilt());
    DrawnArms drawn(d, arms, m.legs());

    struct Mode {
        const char* name;
        std::initializer_list<int> segments; // along the chain in use, the last its hand
    };
    const Mode modes[] = {{"feet mode, short arms", {2, 5, 9}}, {"arms mode, long arms", {2, 6, 10, 13}}};
    for (const Mode& mode : modes) {
        SCOPED_TRACE(mode.name);
        if (&mode != modes)
            ASSERT_TRUE(m.enterArmsMode());
        drawn.lookAtBody(m.torso());
        for (const std::vector<NxActor*>* chain : {&arms->m_rightSegments, &arms->m_leftSegments}) {
            const bool right = chain == &arms->m_rightSegments;
            SCOPED_TRACE(right ? "right arm" : "left arm");
            const auto found = drawn.around(segmentsOf(*chain, mode.segments));
            for (size_t i = 0; i < found.size(); ++i) {
                const int segment = *(mode.segments.begin() + i);
                EXPECT_GE(found[i].changed, 12) << "segment " << segment << " is drawn";
                // The left long arm fades with the body in arms mode; the others
                // show their cloth, and the hand at the chain's end its brown:
                // all in teal, newcomers took the shoulder's end for the hand.
                if (!right && arms->m_active)
                    continue;
                if (segment == *(mode.segments.end() - 1))
                    EXPECT_GE(found[i].brown, found[i].changed / 2) << "the hand, segment " << segment;
                else
                    EXPECT_GE(found[i].cloth, found[i].changed / 2) << "segment " << segment;
            }
        }
    }

    // The crate in the hand hangs at the drawn hand.
    PhysicsObject* crate = d.object(route.crate);
    ASSERT_NE(crate, nullptr);
    m.handTo(crate->getAbsolutePosition(), 1.5f);
    ASSERT_TRUE(m.grab());
    m.handToHeight(m.hand().Y + 1.f, play::LEFT);
    d.release(play::LEFT);
    d.step(30);
    ASSERT_EQ(m.heldObject(), crate);
    const vector3df hand = m.hand();
    const core::aabbox3df box = crate->m_meshNode->getTransformedBoundingBox();
    const vector3df nearest(core::clamp(hand.X, box.MinEdge.X, box.MaxEdge.X),
                            core::clamp(hand.Y, box.MinEdge.Y, box.MaxEdge.Y),
                            core::clamp(hand.Z, box.MinEdge.Z, box.MaxEdge.Z));
    EXPECT_LT(hand.getDistanceFrom(nearest), 0.6f) << "the crate is within the hand's reach";
    // Seen from the side, the crate does not hide the hand.
    vector3df across = flat(crate->getAbsolutePosition() - m.torso()).crossProduct(vector3df(0, 1, 0)).normalize();
    drawn.look(hand + across * 5.f + vector3df(0, 1.5f, 0), hand);
    EXPECT_GE(drawn.around({hand})[0].changed, 12) << "and the hand is drawn where it holds it";
}

} // namespace
