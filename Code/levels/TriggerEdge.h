#pragma once
#include <irrlicht.h>

// How level objects read a trigger they follow: its condition in this step and in
// the one before, once per frame. Objects find the trigger by id at their first
// step and keep the node.
struct TriggerEdge {
    bool met = false;
    bool lastMet = false;

    bool rising() const { return met && !lastMet; }
    bool falling() const { return !met && lastMet; }
};

// The trigger node with this id (the lookup logs a missing one), or null.
irr::scene::ISceneNode* findTrigger(int id);

// The two condition flags of a trigger node; a null node is never met.
TriggerEdge readTriggerEdge(irr::scene::ISceneNode* trigger);

namespace triggeredge {
// Until the trigger node type is part of the build its flags are read through
// this; tests install their stand-in triggers' reader the same way.
using Reader = TriggerEdge (*)(irr::scene::ISceneNode* trigger);
void setReader(Reader reader);
}
