#pragma once
// The moves a headless play test makes in a loaded level, over any fixture
// that steps the game its own way: the body walked along the floor, an object
// carried as a hand carries it, the arm's grab and a click to let go through
// the real mouse input.
#include "levels/LevelManager.h"
#include "levels/PhysicsObject.h"
#include "levels/SceneTreeIterator.h"
#include "physics/TideArms.h"
#include "physics/TideBody.h"
#include "physics/TideLegs.h"
#include "shell/Game.h"
#include "shell/InputManager.h"
#include "shell/MouseKeyboardManager.h"
#include "triggers/TriggerInfo.h"
#include "triggers/TriggerObject.h"

#include <algorithm>
#include <vector>

namespace leveltest {

class LevelMoves {
public:
    static constexpr float Dt = 1.f / 60.f;

    virtual ~LevelMoves() = default;

    // One logic step of the game, as the fixture runs it (input read at its
    // start, events between steps).
    virtual void advance() = 0;
    void step(int n = 1)
    {
        for (int i = 0; i < n; ++i)
            advance();
    }

    // The level's way out has been taken: its cut scene plays, nothing in it moves any more.
    static bool levelLeft() { return game.m_levelManager && game.m_levelManager->m_showingTransitionContent; }

    PhysicsObject* object(const char* name)
    {
        return dynamic_cast<PhysicsObject*>(SceneTreeIterator::FindByName(name, true));
    }
    // The level objective of that name is ticked: a challenge trigger of that name is complete.
    static bool challengeTicked(const irr::core::stringc& name)
    {
        for (SceneTreeIterator it; !it.End(); it.Next())
            if (auto* t = dynamic_cast<TriggerObject*>(*it.m_current))
                if (auto* c = dynamic_cast<ChallengeCompleteInfo*>(t->m_eventInfo))
                    if (c->m_challengeName.equals_ignore_case(name) && t->isChallengeComplete())
                        return true;
        return false;
    }

    // Carries an object as a hand would: through the waypoints, then onto `to`,
    // pushed by its velocity every step, then let go. True when its body ended
    // within half a unit of `to`.
    bool carry(PhysicsObject* o, const std::vector<irr::core::vector3df>& path, const irr::core::vector3df& to)
    {
        if (!o || !o->m_actor)
            return false;
        std::vector<NxVec3> points;
        for (const irr::core::vector3df& p : path)
            points.push_back(NxVec3(p.X, p.Y, p.Z));
        points.push_back(NxVec3(to.X, to.Y, to.Z));
        for (const NxVec3& target : points)
            for (int i = 0; i < 300; ++i) {
                NxVec3 d = target - o->m_actor->getGlobalPosition();
                if (d.magnitude() < 0.05f)
                    break;
                const float speed = std::min(6.f, d.magnitude() / Dt * 0.25f);
                d.normalize();
                o->m_actor->setLinearVelocity(d * speed);
                o->m_actor->setAngularVelocity(NxVec3(0, 0, 0));
                step();
            }
        o->m_actor->setLinearVelocity(NxVec3(0, 0, 0));
        step(30);
        return (o->m_actor->getGlobalPosition() - points.back()).magnitude() < 0.5f;
    }
    // The same straight up `height` above the higher of its start and `to`, across and down.
    bool carry(PhysicsObject* o, const irr::core::vector3df& to, float height = 3.f)
    {
        if (!o || !o->m_actor)
            return false;
        const NxVec3 start = o->m_actor->getGlobalPosition();
        const float top = std::max(start.y, to.Y) + height;
        return carry(o, {irr::core::vector3df(start.x, top, start.z), irr::core::vector3df(to.X, top, to.Z)}, to);
    }

    // The mouse buttons, through the event receiver the device feeds.
    void leftButton(bool down)
    {
        mouseButton(down ? irr::EMIE_LMOUSE_PRESSED_DOWN : irr::EMIE_LMOUSE_LEFT_UP, down ? irr::EMBSM_LEFT : 0);
    }
    void rightButton(bool down)
    {
        mouseButton(down ? irr::EMIE_RMOUSE_PRESSED_DOWN : irr::EMIE_RMOUSE_LEFT_UP, down ? irr::EMBSM_RIGHT : 0);
    }
    void mouseButton(irr::EMOUSE_INPUT_EVENT event, irr::u32 buttons)
    {
        irr::SEvent e;
        e.EventType = irr::EET_MOUSE_INPUT_EVENT;
        e.MouseInput.Event = event;
        e.MouseInput.X = e.MouseInput.Y = 0;
        e.MouseInput.Wheel = 0.f;
        e.MouseInput.ButtonStates = buttons;
        e.MouseInput.Shift = e.MouseInput.Control = false;
        game.m_inputManager->m_mouseKeyboard->OnEvent(e);
    }
    // Picks an object up with the right arm as a player does once the hand is
    // near it: in arms mode the whole arm is brought next to the object (what the
    // player's steering does), then the button held lets the hand find the
    // object, pull onto it and take it, and is let go (the hand keeps it).
    // True once the object is held.
    bool grab(PhysicsObject* o)
    {
        auto* body = dynamic_cast<TideBody*>(game.m_player);
        auto* arms = body ? dynamic_cast<TideArms*>(body->m_arms) : nullptr;
        if (!arms || !arms->isBuilt() || !o || !o->m_actor)
            return false;
        if (body->getMode() != ITideBodyNode::MODE_ARMS) {
            body->forceArmsMode();
            step(30);
        }
        const NxVec3 at = o->m_actor->getGlobalPosition();
        NxVec3 towardBody = body->m_torsoActor->getGlobalPosition() - at;
        towardBody.y = 0.f;
        towardBody.normalize();
        const NxVec3 beside = at + towardBody + NxVec3(0, 0.4f, 0);
        for (int i = 0; i < 20; ++i) {
            const NxVec3 d = (beside - arms->m_tipActor->getGlobalPosition()) * 0.5f;
            for (NxActor* a : arms->m_rightSegments)
                if (a)
                    a->setGlobalPosition(a->getGlobalPosition() + d);
            step();
        }
        leftButton(true);
        for (int i = 0; i < 4 * 60 && !o->m_isGrabbed; ++i)
            step();
        leftButton(false);
        step(5);
        return o->m_isGrabbed;
    }
    // A second press lets go of what the hand holds.
    void drop()
    {
        leftButton(true);
        step(2);
        leftButton(false);
        step(5);
    }

    // Moves the player's body to a point of the floor, torso, feet, legs and arms
    // together a little every step, through the physics scene (what it meets on
    // the way, a door, a trigger volume, feels it). True when it arrived within a
    // unit, or walked out of the level: once the cut scene shows, the body is
    // left as it is (the next level replaces it).
    bool walkTo(const irr::core::vector3df& at)
    {
        auto* body = dynamic_cast<TideBody*>(game.m_player);
        if (!body || !body->m_torsoActor)
            return false;
        std::vector<NxActor*> parts{body->m_torsoActor};
        if (TideLegs* legs = body->m_legs) {
            parts.push_back(legs->m_leftFoot);
            parts.push_back(legs->m_rightFoot);
            parts.insert(parts.end(), legs->m_leftRopeSegments.begin(), legs->m_leftRopeSegments.end());
            parts.insert(parts.end(), legs->m_rightRopeSegments.begin(), legs->m_rightRopeSegments.end());
        }
        if (auto* arms = dynamic_cast<TideArms*>(body->m_arms)) {
            parts.insert(parts.end(), arms->m_leftSegments.begin(), arms->m_leftSegments.end());
            parts.insert(parts.end(), arms->m_rightSegments.begin(), arms->m_rightSegments.end());
        }
        NxActor* torso = body->m_torsoActor;
        for (int i = 0; i < 1500; ++i) {
            NxVec3 d = NxVec3(at.X, 0, at.Z) - torso->getGlobalPosition();
            d.y = 0.f;
            if (d.magnitude() < 0.3f)
                break;
            const float stride = std::min(d.magnitude(), 4.f * Dt);
            d.normalize();
            for (NxActor* a : parts)
                if (a)
                    a->setGlobalPosition(a->getGlobalPosition() + d * stride);
            step();
            if (levelLeft())
                return true;
        }
        // Stopping: nothing keeps the speed it picked up on the way.
        for (NxActor* a : parts)
            if (a)
                a->setLinearVelocity(NxVec3(0, 0, 0));
        for (int i = 0; i < 30; ++i) {
            step();
            if (levelLeft())
                return true;
        }
        NxVec3 d = NxVec3(at.X, 0, at.Z) - torso->getGlobalPosition();
        d.y = 0.f;
        return d.magnitude() < 1.f;
    }
};

}
