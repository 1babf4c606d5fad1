/*
 * Routes the physics engine's contact and trigger reports to the game's scene nodes, which it
 * finds through each actor's userData. When a player arm or foot touches a physics object, a
 * helper plays the object's collision and raises suspicion; for arms, the helper also records grab
 * contact data. When two physics objects touch, only one of them sounds. Trigger entries and exits
 * add or remove the other node from the trigger's collided set.
 */
#include "physics/CollisionReport.h"

#include "levels/NodeTypes.h"
#include "physics/ContactTargets.h"
#include "physics/ITideBodyNode.h"
#include "physics/PhysicsManager.h"
#include "shell/Game.h"

#include <algorithm>

using irr::scene::ISceneNode;

// The shared instance of the trigger callback defined below.
TriggerCallback myTriggerCallback;

// Actors carry their scene node in userData, and a null actor yields null, so callers only need to
// check the node.
static ISceneNode* nodeOf(NxActor* actor) { return actor ? static_cast<ISceneNode*>(actor->userData) : nullptr; }

// A null body, or a body without a suspicion meter, raises nothing.
static void raiseSuspicion(ITideBodyNode* body, float amount)
{
    if (ISuspicionMeter* meter = body ? body->getSuspicion() : nullptr)
        meter->increase(amount);
}

static void armAgainstObject(ArmsContact& arms, NxActor* armActor, PhysicsObjectContact& object,
                             NxActor* objectActor, const NxContactPair& pair)
{
    // Only moving objects get an impact, with material 1 and the arm segment's squared speed.
    if (!object.isStatic()) {
        object.onCollision(1, armActor->getLinearVelocity().magnitudeSquared());
        // A gamepad would rumble here when the object is not held; there is none.
    }
    // The hand that holds an object touches it all the time: no bump to hear.
    const bool held = object.m_isGrabbed;
    // With no grab requested, the bump counts against the game's player, not against the arm's own
    // body.
    if (!arms.m_grabRequested) {
        if (!held)
            raiseSuspicion(game.m_player, object.getSuspAmount());
        return;
    }
    if (!object.m_isGrabable)
        return;
    if (!held)
        raiseSuspicion(arms.m_body, object.getSuspAmount());
    // Each point overwrites the one before, so only the pair's final contact point is kept.
    for (NxU32 i = 0; i < pair.nbPoints; ++i)
        arms.m_contactPoint = pair.points[i];
    NxActor* target = arms.getRightArmTarget();
    // The touched actor and its mass are recorded only once, on the first touch of the object the
    // right arm aims at.
    if (target && target == object.m_actor && !arms.m_touchedActor) {
        arms.m_touchedActor = target;
        arms.m_touchedMass = objectActor->getMass();
    }
    // Each arm segment touching the recorded object is listed once, so repeated reports for one
    // segment do not grow the list.
    if (objectActor == arms.m_touchedActor &&
        std::find(arms.m_contactSegments.begin(), arms.m_contactSegments.end(), armActor) ==
            arms.m_contactSegments.end())
        arms.m_contactSegments.push_back(armActor);
}

static void footAgainstObject(LegsContact& legs, NxActor* footActor, PhysicsObjectContact& object,
                              NxActor* objectActor, const NxContactPair& pair)
{
    // What the body carries swings against its own feet: no bump either.
    if (!object.m_isGrabbed)
        raiseSuspicion(legs.m_body, object.getSuspAmount());
    // The foot sound plays even against static objects, which stop here.
    legs.onCollisionSound();
    if (object.isStatic())
        return;
    object.onCollision(1, footActor->getLinearVelocity().magnitudeSquared());
    // Removal takes precedence over tripping, and a trip gets the negated summed normal force.
    if (object.m_disappearOnPlayerCollide)
        object.queueRemoval();
    else if (object.m_isTripHazard)
        legs.tripCollision(objectActor, footActor, -pair.sumNormalForce);
}

void CollisionReport::onContactNotify(NxContactPair& pair, NxU32)
{
    NxActor* a = pair.actors[0];
    NxActor* b = pair.actors[1];
    ISceneNode* na = nodeOf(a);
    ISceneNode* nb = nodeOf(b);
    if (!na || !nb)
        return;
    auto ta = na->getType();
    auto tb = nb->getType();

    // The player part and the object may come in either order.
    bool swap = tb == PLAYER_ARMS_ID || tb == PLAYER_FEET_ID;
    // When b is the player part, the roles swap so the helpers always get the player actor first;
    // otherwise the part stays a.
    ISceneNode* part = swap ? nb : na;
    ISceneNode* other = swap ? na : nb;
    NxActor* partActor = swap ? b : a;
    NxActor* otherActor = swap ? a : b;
    auto partType = part->getType();

    if ((partType == PLAYER_ARMS_ID || partType == PLAYER_FEET_ID) && other->getType() == PHYSICS_OBJECT_ID) {
        auto* object = dynamic_cast<PhysicsObjectContact*>(other);
        if (!object)
            return;
        if (partType == PLAYER_ARMS_ID) {
            if (auto* arms = dynamic_cast<ArmsContact*>(part))
                armAgainstObject(*arms, partActor, *object, otherActor, pair);
        } else if (auto* legs = dynamic_cast<LegsContact*>(part)) {
            footAgainstObject(*legs, partActor, *object, otherActor, pair);
        }
        return;
    }

    // Reached only when no player part met an object; the sounding object gets the other's
    // material and zero speed.
    if (ta == PHYSICS_OBJECT_ID && tb == PHYSICS_OBJECT_ID) {
        auto* oa = dynamic_cast<PhysicsObjectContact*>(na);
        auto* ob = dynamic_cast<PhysicsObjectContact*>(nb);
        if (!oa || !ob)
            return;
        // The heavier or the only moving object sounds; on equal masses the second.
        if (ob->isStatic() || a->getMass() > b->getMass())
            oa->onCollision(ob->m_soundMaterial, 0.f);
        else
            ob->onCollision(oa->m_soundMaterial, 0.f);
    }
}

void TriggerCallback::onTrigger(NxShape& triggerShape, NxShape& otherShape, NxShapeFlag status)
{
    NxActor& other = otherShape.getActor();
    // Arm extension actors never enter or leave triggers.
    if (other.getGroup() == ACTOR_GROUP_ARM_EXTENSION)
        return;
    ISceneNode* otherNode = nodeOf(&other);
    if (!otherNode)
        return;
    auto* trigger = dynamic_cast<TriggerContact*>(nodeOf(&triggerShape.getActor()));
    if (!trigger)
        return;
    // Enter and leave are tested separately, so a status holding both flags adds the node and then
    // removes it.
    if (status & NX_TRIGGER_ON_ENTER)
        trigger->AddAsCollided(otherNode);
    if (status & NX_TRIGGER_ON_LEAVE)
        trigger->RemoveAsCollided(otherNode);
}
