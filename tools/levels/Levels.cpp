/*
 * Builds the shared pieces the level descriptions use: `Physics` presets stacked on one another
 * (`staticBody` under `floorBody`, `looseBody` and `goalBody`; `drawnOnly` under `ceiling`), scene
 * helpers that append trigger and marker nodes to a `Scene`, and small `Trigger` builders that
 * each copy a `Trigger` and change a field or two. Triggers refer to each other only through
 * `startExpression` strings of ids such as "!123", so the ids passed to these helpers must match
 * those given to `at` or `zone`. Nodes are appended in call order.
 */
#include "Levels.h"

namespace lvl {

const char* const KnockEvent = "Tidesound/objects/collision";

std::vector<Scene> allScenes()
{
    return {guestBedroom(), luggageCorner(), kitchen(), livingRoom(), bookcaseCorner(), kidsRoom(), tableChairs(), diningRoom(), frontHall()};
}

// Starts from `Physics` defaults: mass 10, no sound event and no respawn; only mesh, bound,
// material and a friction of 0.6 (the default is 0.5) change.
Physics staticBody(const std::string& modelName, Bound bound, SoundMaterial material)
{
    Physics p;
    p.mesh = model(modelName);
    p.bound = bound;
    p.isStatic = true;
    p.friction = 0.6f;
    p.soundMaterial = material;
    return p;
}

Physics floorBody(const std::string& modelName, Bound bound, SoundMaterial material)
{
    // Nothing lies under a floor for it to shade, and drawn into the shadow map
    // it would fill most of it.
    Physics p = staticBody(modelName, bound, material);
    p.castShadow = false;
    return p;
}

// `drawnOnly` sets the bound to None, so the Mesh bound must be set after that call or it would be
// lost.
Physics ceiling(const std::string& modelName)
{
    // It throws no shadow (the shadow light shines from above the house). Its
    // body only stops rays: the camera stays under it, and nothing in the
    // simulation meets it.
    Physics p = drawnOnly(modelName);
    p.bound = Bound::Mesh;
    p.isStatic = true;
    p.raysOnly = true;
    return p;
}

Physics drawnOnly(const std::string& modelName)
{
    Physics p;
    p.mesh = model(modelName);
    p.bound = Bound::None;
    p.castShadow = false;
    return p;
}

// Keeps `staticBody`'s 0.6 friction; falling below a height of -20 makes the object respawn.
Physics looseBody(const std::string& modelName, Bound bound, SoundMaterial material, float mass, float suspicion)
{
    Physics p = staticBody(modelName, bound, material);
    p.isStatic = false;
    p.mass = mass;
    p.soundEvent = KnockEvent;
    p.suspicion = suspicion;
    p.ifHeight = Respawn::Respawn;
    p.resetHeight = -20.f;
    return p;
}

Physics goalBody(const std::string& modelName, Bound bound, SoundMaterial material, float mass)
{
    Physics p = looseBody(modelName, bound, material, mass, 0.f);
    p.grabbable = true;
    p.hierarchy = 1;
    p.friction = 0.8f;
    return p;
}

void addFinish(Scene& s, const LevelInfo& info, const Finish& f)
{
    Trigger ready;
    ready.startExpression = f.startExpression;
    ready.condition = Condition::Immediately;
    ready.onceMetAlwaysMet = true;
    // The name is built from `f.objective`, as in "Objective Suit"; only once met does the
    // objective stay complete.
    s.add(trigger(at("Objective " + f.objective, f.readyId, f.at), ready, majorObjective(f.objective)));
    Trigger quietly;
    quietly.startOnSuspicion = true;
    quietly.suspicionGreater = false;
    // "Less Than" 35: the challenge ticks only if suspicion is below 35 when the objective
    // completes.
    quietly.suspicionAmount = 35.f;
    quietly.condition = Condition::MajorObjectiveComplete;
    quietly.majorObjective = f.objective;
    quietly.onceMetAlwaysMet = true;
    s.add(trigger(at("Ready quietly", f.quietlyId, f.at), quietly, challenge("Quietly")));
    Trigger card;
    card.condition = Condition::MajorObjectiveComplete;
    card.majorObjective = f.objective;
    card.onceMetAlwaysMet = true;
    s.add(trigger(at("Done card", f.cardId, f.at), card, popup(f.card, f.cardPicture, 7)));
    Trigger exit;
    // The way out opens only after the ready trigger has met, since its start expression is that
    // trigger's id.
    exit.startExpression = std::to_string(f.readyId);
    exit.onFoot = true;
    // The feet must stay in the zone for a continuous half second; stepping out resets the timer.
    exit.delay = 0.5f;
    exit.resetTimerIfUnmet = true;
    s.add(trigger(zone("Way out", f.exitId, f.exitCentre, f.exitSize), exit,
                  endLevel(info.nextLevel, info.videoFile, info.videoClip)));
}

void addBackFromTheFloor(Scene& s, const std::string& name, int object, int heldId, int onFloorId,
                         const Vec3& floorCentre, const Vec3& floorSize)
{
    // Has no event: it exists only so the floor trigger can test "!heldId".
    s.add(trigger(at(name + " held", heldId, {}), watching(Condition::ObjectGrabbed, id(object)), Event()));
    Trigger lying = watching(Condition::ObjectInside, id(object));
    lying.startExpression = "!" + id(heldId);
    // With the reset, the object must lie un-held in the zone for an unbroken 1.5 seconds, so a
    // bounce through the zone does not count.
    lying.delay = 1.5f;
    lying.resetTimerIfUnmet = true;
    s.add(trigger(zone(name + " on the floor", onFloorId, floorCentre, floorSize), lying, Event()));
}

// Takes `p` by value and returns the changed copy, so a preset can be wrapped inline.
Physics backFromTheFloor(Physics p, int onFloorId)
{
    p.ifTriggerMet = Respawn::Respawn;
    p.triggerId = onFloorId;
    return p;
}

void keepAtCheckpoint(Scene& s, int triggerId, int checkpoint, const std::string& done, const std::string& thing,
                      const std::string& place, const Vec3& where)
{
    Trigger kept;
    kept.condition = Condition::CheckPointReached;
    kept.checkPoint = checkpoint;
    // Once `done` has met, the checkpoint no longer moves the object.
    kept.startExpression = "!" + done;
    kept.onceMetAlwaysMet = true;
    s.add(trigger(at(thing + " kept", triggerId, where), kept, moveObject(thing, place)));
}

void addSettling(Scene& s, const std::string& name, int triggerId, int object, const std::string& thing,
                 const std::string& startExpression, const Vec3& centre, const Vec3& size, const std::string& place,
                 const Vec3& placeAt)
{
    // `moveObject` finds its target by name, so the marker's name must equal `place`; its id of -1
    // keeps it out of the numbered ids.
    s.add(marker(at(place, -1, placeAt)));
    addSettlingOnto(s, name, triggerId, object, thing, startExpression, centre, size, place);
}

void addSettlingOnto(Scene& s, const std::string& name, int triggerId, int object, const std::string& thing,
                     const std::string& startExpression, const Vec3& centre, const Vec3& size, const std::string& place)
{
    Trigger settles = watching(Condition::ObjectInside, id(object));
    settles.startExpression = startExpression;
    // A tenth of a second of unbroken stay, so a throw passing through the zone does not count.
    settles.delay = 0.1f;
    settles.resetTimerIfUnmet = true;
    s.add(trigger(zone(name, triggerId, centre, size), settles, moveObject(thing, place)));
}

void addWindowInSight(Scene& s, int watchId, int cardId, const Vec3& centre, const Vec3& size, const std::string& card,
                      const std::string& cardPicture)
{
    Trigger watched;
    watched.onFoot = true;
    // Both triggers share one zone and one setting: feet, body and arm all set them off.
    s.add(trigger(zone("Seen through the window", watchId, centre, size), watched, addSuspicion(3, 3)));
    s.add(trigger(zone("Window card", cardId, centre, size), watched, popup(card, cardPicture, 5)));
}

// Used to build start expressions, as "!" + id(103) gives "!103".
std::string id(int number) { return std::to_string(number); }

Trigger when(Condition condition)
{
    Trigger t;
    t.condition = condition;
    return t;
}

Trigger after(const std::string& startExpression, Condition condition)
{
    Trigger t = when(condition);
    t.startExpression = startExpression;
    return t;
}

// Takes and returns by value so builders nest, as in once(delayed(when(c), 1)).
Trigger once(Trigger trigger)
{
    trigger.onceMetAlwaysMet = true;
    return trigger;
}

Trigger delayed(Trigger trigger, float seconds)
{
    trigger.delay = seconds;
    return trigger;
}

Trigger watching(Condition condition, const std::string& objectIds)
{
    Trigger t = when(condition);
    t.physicsObjectIds = objectIds;
    return t;
}

Trigger feetOnly(Trigger trigger)
{
    // Clears body and arm, which default to on, and turns on the feet, which default to off.
    trigger.onBody = false;
    trigger.onArm = false;
    trigger.onFoot = true;
    return trigger;
}

}
