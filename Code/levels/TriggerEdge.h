#pragma once
// How level objects follow a trigger: they find it by id at their first step and
// then read its condition in this step and in the one before, once per frame.
class TriggerObject;

struct TriggerEdge {
    bool met = false;
    bool lastMet = false;

    bool rising() const { return met && !lastMet; }
    bool falling() const { return !met && lastMet; }
};

// The trigger node with this id (the lookup logs a missing one), or null.
TriggerObject* findTrigger(int id);

// The two condition flags of a trigger; a null trigger is never met.
TriggerEdge readTriggerEdge(const TriggerObject* trigger);
