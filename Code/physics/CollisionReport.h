#pragma once
// The scene's contact and trigger reports: called on the main thread inside
// the physics fetch. Both find an actor's node through its user data (an
// irr::scene::ISceneNode*) and skip actors without one.
#include "physics/kit/NxPhysics.h"

// Player parts striking level objects raise suspicion, sound the object, may
// make it vanish or trip the player, and prepare grabbing; two level objects
// striking each other sound the heavier.
class CollisionReport : public NxUserContactReport {
public:
    void onContactNotify(NxContactPair& pair, NxU32 events) override;
    virtual ~CollisionReport() {}
};

// Tells trigger nodes which nodes entered or left them.
class TriggerCallback : public NxUserTriggerReport {
public:
    void onTrigger(NxShape& triggerShape, NxShape& otherShape, NxShapeFlag status) override;
    virtual ~TriggerCallback() {}
};

// Installed on the scene by every PhysicsManager::CreateTrigger.
extern TriggerCallback myTriggerCallback;
