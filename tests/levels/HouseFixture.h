#pragma once
// The house played headless: the real levels, triggers, physics, player body,
// camera and level transitions on a fixed clock, one logic step at a time in
// the order of the game's own step. The player's body is carried to a spot by
// shifting all its parts a little every step (its legs follow), its arm grabs
// through the real input, and goal objects move through the physics scene;
// the other rooms' play tests' moves (LevelMoves) work here too.
#include "LevelMoves.h"
#include "TransitionFixture.h"

#include "levels/AdvancedPhysicsObject.h"
#include "levels/SceneTreeIterator.h"
#include "physics/CameraManager.h"
#include "physics/TideArms.h"
#include "physics/TideBody.h"
#include "physics/TideLegs.h"
#include "shell/engine/SceneAnimation.h"
#include "triggers/ObjectiveManager.h"
#include "triggers/Suspicion.h"
#include "triggers/TriggerInfo.h"
#include "triggers/TriggerObject.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <ostream>
#include <vector>

namespace leveltest {

// A row of a "done quietly" table: the suspicion made by the time the room's
// goal is met, and whether that still counts as quiet.
struct QuietCase {
    float suspicion;
    bool quiet;
};
inline void PrintTo(const QuietCase& c, std::ostream* os) { *os << "suspicion " << c.suspicion; }

inline irr::u32 s_houseClockMs = 1000;
inline irr::u32 houseClock() { return s_houseClockMs; }

class HouseTest : public TransitionTest, public LevelMoves {
protected:
    using LevelMoves::step;

    void SetUp() override
    {
        TransitionTest::SetUp();
        camera = new CameraManager();
        game.m_cameraManager = camera;
        PhysicsManager::s_realTime = &houseClock;
        keys = input->m_mouseKeyboard;
    }
    void TearDown() override
    {
        TransitionTest::TearDown();
        delete camera;
        game.m_cameraManager = nullptr;
        PhysicsManager::s_realTime = nullptr;
    }

    // One logic step, as the game screen runs it: input, screens, the level's
    // transitions, then (unless a cut scene shows) camera, animation and physics.
    // Input events arrive between steps, as the device delivers them.
    void play(int steps = 1)
    {
        for (int i = 0; i < steps; ++i) {
            input->endEventProcess();
            const float dt = frameDt;
            game.m_frameTimer->m_deltaTime = dt;
            game.m_frameTimer->m_totalTime += dt;
            clockMs += frameMs;
            s_houseClockMs += frameMs;
            screens.update();
            if (screens.isEmpty()) {
                lm->update();
                if (!lm->m_showingTransitionContent) {
                    camera->update(dt);
                    // The engine's timer and the animation pass agree, as in the game.
                    device->getTimer()->setTime(timeMs += frameMs);
                    animateAll(smgr, timeMs);
                    game.m_physicsManager->UpdatePhysX();
                }
            }
            videos->update();
            input->startEventProcess();
        }
    }
    void advance() override { play(); }
    template <class F> int playUntil(F done, int limit)
    {
        int n = 0;
        while (n < limit && !done()) {
            play();
            ++n;
        }
        return n;
    }

    TideBody* body() const { return dynamic_cast<TideBody*>(game.m_player); }
    // Level nodes by their unique names; a missing one fails the test here.
    TriggerObject* trigger(const char* name) const
    {
        auto* t = dynamic_cast<TriggerObject*>(SceneTreeIterator::FindByName(name, true));
        if (!t)
            ADD_FAILURE() << "no trigger named " << name;
        return t;
    }
    PhysicsObject* object(const char* name) const
    {
        auto* o = dynamic_cast<PhysicsObject*>(SceneTreeIterator::FindByName(name, true));
        if (!o)
            ADD_FAILURE() << "no physics object named " << name;
        return o;
    }
    irr::core::vector3df where(const char* name) const
    {
        irr::scene::ISceneNode* n = SceneTreeIterator::FindByName(name, true);
        return n ? n->getAbsolutePosition() : irr::core::vector3df(0, -1000, 0);
    }
    float suspicion() const
    {
        TideBody* b = body();
        return b && b->m_suspicion ? b->m_suspicion->m_level : 0.f;
    }
    bool majorComplete(int index) const
    {
        MajorObjective* o = game.m_objectiveManager->getMajorObjective(index);
        return o && o->m_complete;
    }

    // Every rigid part of the player: torso, feet, rope legs, arm segments.
    std::vector<NxActor*> playerActors() const
    {
        std::vector<NxActor*> out;
        TideBody* b = body();
        if (!b)
            return out;
        out.push_back(b->m_torsoActor);
        if (TideLegs* l = b->m_legs) {
            out.push_back(l->m_leftFoot);
            out.push_back(l->m_rightFoot);
            out.insert(out.end(), l->m_leftRopeSegments.begin(), l->m_leftRopeSegments.end());
            out.insert(out.end(), l->m_rightRopeSegments.begin(), l->m_rightRopeSegments.end());
        }
        if (auto* a = dynamic_cast<TideArms*>(b->m_arms)) {
            out.insert(out.end(), a->m_leftSegments.begin(), a->m_leftSegments.end());
            out.insert(out.end(), a->m_rightSegments.begin(), a->m_rightSegments.end());
        }
        std::vector<NxActor*> alive;
        for (NxActor* a : out)
            if (a)
                alive.push_back(a);
        return alive;
    }
    NxVec3 torso() const { return body()->m_torsoActor->getGlobalPosition(); }

    // Carries the body along the floor to (x, z), at most `perStep` a step,
    // stepping the world as it goes. Answers whether it arrived.
    bool carryBodyTo(float x, float z, float perStep = 0.1f, int limit = 2000)
    {
        for (int i = 0; i < limit; ++i) {
            NxVec3 at = torso();
            NxVec3 d(x - at.x, 0.f, z - at.z);
            float len = d.magnitude();
            if (len < 0.15f)
                return true;
            if (len > perStep)
                d *= perStep / len;
            for (NxActor* a : playerActors()) {
                a->setGlobalPosition(a->getGlobalPosition() + d);
                a->setLinearVelocity(NxVec3(0, 0, 0));
            }
            play();
        }
        return false;
    }

    // In arms mode the mouse brings the hand over the object, to within `within`
    // of its middle across (forward, back and sideways as the camera looked when
    // arms mode began); the hand keeps its height.
    void bringHandOver(PhysicsObject* target, float within, int limit)
    {
        auto* arms = body() ? dynamic_cast<TideArms*>(body()->m_arms) : nullptr;
        for (int i = 0; arms && target && i < limit; ++i) {
            NxVec3 d = ToNxVec3(target->getAbsolutePosition()) - arms->getRightArmTipPosition();
            d.y = 0.f;
            if (d.magnitude() < within)
                break;
            const float ahead = d.dot(arms->m_forward), side = d.dot(arms->m_side);
            moveMouse(side > 0.3f ? -3 : side < -0.3f ? 3 : 0, ahead > 0.3f ? 3 : ahead < -0.3f ? -3 : 0);
            play();
        }
        moveMouse(0, 0);
    }
    // The hand stirred a pixel to and fro, as a player's does, until the object
    // glows or `limit` steps have gone by.
    void waitForGlow(PhysicsObject* target, int limit)
    {
        for (int i = 0; i < limit && !target->m_isInRange; ++i) {
            moveMouse(i % 2 ? 1 : -1, 0);
            play();
        }
        moveMouse(0, 0);
    }
    // What the hand holds now, if anything.
    PhysicsObject* heldThing() const
    {
        for (SceneTreeIterator it; !it.End(); it.Next())
            if (auto* o = dynamic_cast<PhysicsObject*>(*it.m_current))
                if (o->m_isGrabbed)
                    return o;
        return nullptr;
    }
    // A real grab: arms mode, the button held until the hand has the object.
    // Where nothing glows the whole while, the object lies past the arm's reach:
    // as a player would, the body steps a little closer and the hand tries again.
    bool grab(PhysicsObject* target, int limit = 240)
    {
        TideBody* b = body();
        if (!b || !target)
            return false;
        for (int attempt = 0; attempt <= 6; ++attempt) {
            if (attempt > 0 && !stepToward(target, 0.5f))
                break;
            // Aimed at, the object shows it (its glow, or the warning shade).
            bool glowed = false;
            armsMode();
            auto* arms = dynamic_cast<TideArms*>(b->m_arms);
            // Trying again, the hand comes up level with the object first: held
            // below the edge of what it stands on, the hand cannot see it.
            if (attempt > 0)
                raiseHand(60, 3, target->getAbsolutePosition().Y + 0.3f);
            bringHandOver(target, 1.2f, limit);
            // The button goes down once it glows: held, it takes what glows then.
            if (arms)
                waitForGlow(target, 60);
            leftButton(true);
            play();
            // Held, the mouse lifts or lowers the hand to the object's height; near
            // it the hand is pulled onto it and grabs on touch.
            for (int i = 0; i < limit && !target->m_isGrabbed; ++i) {
                const float dy = target->getAbsolutePosition().Y - b->m_arms->getRightArmTipPosition().y;
                moveMouse(0, dy > 0.4f ? 3 : dy < -0.4f ? -3 : 0);
                play();
                glowed = glowed || (arms && arms->m_target == target);
            }
            moveMouse(0, 0);
            leftButton(false);
            play();
            if (target->m_isGrabbed || glowed)
                break;
        }
        return target->m_isGrabbed;
    }
    // The body carried `by` along the floor toward the object, unless it already
    // stands close beside it. Answers whether it moved.
    bool stepToward(PhysicsObject* target, float by)
    {
        const NxVec3 at = torso();
        NxVec3 d = ToNxVec3(target->getAbsolutePosition()) - at;
        d.y = 0.f;
        if (d.magnitude() < 1.5f)
            return false;
        d.normalize();
        carryBodyTo(at.x + d.x * by, at.z + d.z * by, 0.05f, 30);
        play(10);
        return true;
    }
    void armsMode()
    {
        TideBody* b = body();
        if (!b || b->getMode() == ITideBodyNode::MODE_ARMS)
            return;
        b->forceArmsMode();
        playUntil([&] { return b->getMode() == ITideBodyNode::MODE_ARMS; }, 30);
        play(10);
    }
    // The right button held and the mouse pushed up the screen: the hand rises,
    // as a player lifts it over an edge or clear of what stands beside, for
    // `steps` steps or until the hand's tip is up at `upTo`.
    void raiseHand(int steps, int pixels = 10, float upTo = 1e9f)
    {
        armsMode();
        rightButton(true);
        for (int i = 0; i < steps && body()->m_arms->getRightArmTipPosition().y < upTo; ++i) {
            moveMouse(0, pixels);
            play();
        }
        moveMouse(0, 0);
        rightButton(false);
        play();
    }
    // Mouse motion the input reads every step until changed: x to the right,
    // y upward (the pointer moving up the screen).
    void moveMouse(int dx, int dy)
    {
        keys->m_prevMouseX = 100;
        keys->m_mouseX = 100 + dx;
        keys->m_prevMouseY = 100 + dy;
        keys->m_mouseY = 100;
    }
    // Lets go of what the arm holds and returns to feet mode.
    void letGo()
    {
        if (TideBody* b = body()) {
            b->releaseGrabbed();
            play();
            b->forceFeetMode();
            playUntil([&] { return b->getMode() == ITideBodyNode::MODE_FEET; }, 30);
        }
    }
    // How far a door turns at the most, in degrees, leaned on along x (about as
    // hard as the body's own weight at 40) for some steps, at `from` off its
    // middle. The most: a light door swung past square reads as turned less.
    float doorTurnsUnder(PhysicsObject* door, float push, const NxVec3& from, int steps = 60)
    {
        if (!door || !door->m_actor)
            return 0.f;
        const NxVec3 across = door->m_actor->getGlobalOrientation() * NxVec3(1, 0, 0);
        const NxVec3 middle = door->m_actor->getGlobalPosition();
        float most = 0.f;
        for (int i = 0; i < steps; ++i) {
            door->m_actor->addForceAtPos(NxVec3(push, 0, 0), middle + from);
            play();
            const NxVec3 now = door->m_actor->getGlobalOrientation() * NxVec3(1, 0, 0);
            most = std::max(most, std::acos(std::min(1.f, std::fabs(across.dot(now)))) * 57.2958f);
        }
        return most;
    }
    // Puts a goal object at a place through the physics scene and lets it settle.
    void place(PhysicsObject* o, const irr::core::vector3df& at, int settle = 30)
    {
        ASSERT_NE(o, nullptr);
        ASSERT_NE(o->m_actor, nullptr);
        o->teleportToPosition(ToNxVec3(at));
        o->m_actor->setLinearVelocity(NxVec3(0, 0, 0));
        o->m_actor->setAngularVelocity(NxVec3(0, 0, 0));
        play(settle);
    }

    CameraManager* camera = nullptr;
    MouseKeyboardManager* keys = nullptr;
    irr::u32 timeMs = 1000;
    // The time between logic steps: 1/60 s as the game runs at full speed,
    // longer on a machine too busy to draw that often.
    void setFrameLength(irr::u32 ms)
    {
        frameMs = ms;
        frameDt = float(ms) / 1000.f;
    }
    irr::u32 frameMs = 17;
    float frameDt = Dt;
};

}
