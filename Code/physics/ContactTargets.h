#pragma once
// What the contact and trigger reports need of node types built elsewhere.
// Each of those types derives from the matching class here (as well as from
// its scene node base); the reports reach them from the actor's user data,
// which always holds the node as an irr::scene::ISceneNode*.
#include "physics/kit/NxFoundation.h"

#include <irrlicht.h>
#include <vector>

class NxActor;
class ITideBodyNode;

// The player's suspicion meter (Suspicion).
class ISuspicionMeter {
public:
    virtual ~ISuspicionMeter() = default;
    // Adds amount to the level; returns the meter.
    virtual ISuspicionMeter* increase(float amount) = 0;
};

// A level object with a physics body (PhysicsObject, node type "phsx").
class PhysicsObjectContact {
public:
    NxActor* m_actor = nullptr;
    int m_soundMaterial = 0;
    bool m_isGrabable = false;
    bool m_isGrabbed = false;
    bool m_isTripHazard = false;
    bool m_disappearOnPlayerCollide = false;

    virtual ~PhysicsObjectContact() = default;
    virtual bool isStatic() = 0;
    // The object's suspicion amount, at most once per its own time window (else 0).
    virtual float getSuspAmount() = 0;
    // Plays the collision sound; a speed of 0 means "use your own speed".
    virtual void onCollision(int soundMaterial, float speedSquared) = 0;
    // Hands the actor to the physics manager's removal queue.
    virtual void queueRemoval() = 0;
};

// The player's arms (TideArms, node type "arms").
class ArmsContact {
public:
    bool m_grabRequested = false;
    ITideBodyNode* m_body = nullptr;
    NxActor* m_touchedActor = nullptr;
    float m_touchedMass = 0.f;
    std::vector<NxActor*> m_contactSegments;
    NxVec3 m_contactPoint;

    virtual ~ArmsContact() = default;
    // The actor of the current grab target, or null.
    virtual NxActor* getRightArmTarget() = 0;
};

// The player's legs (TideLegs, node type "legs").
class LegsContact {
public:
    ITideBodyNode* m_body = nullptr;

    virtual ~LegsContact() = default;
    virtual void onCollisionSound() = 0;
    virtual void tripCollision(NxActor* object, NxActor* foot, NxVec3 direction) = 0;
};

// A trigger volume (TriggerObject, GuidanceTrigger).
class TriggerContact {
public:
    virtual ~TriggerContact() = default;
    virtual void AddAsCollided(irr::scene::ISceneNode* node) = 0;
    virtual void RemoveAsCollided(irr::scene::ISceneNode* node) = 0;
};
