#pragma once
// The levels make_levels writes, and the bodies they share.
#include "LevelWriter.h"

#include <vector>

namespace lvl {

Scene guestBedroom(); // the tutorial
Scene luggageCorner(); // the tutorial's sub-level
Scene kitchen();
Scene livingRoom();
Scene bookcaseCorner(); // the living room's sub-level

// Every level described here, in the order of the house.
std::vector<Scene> allScenes();

// The kids' room, the dining room (with its chairs' sub-level) and the front hall.
Scene kidsRoom();
Scene tableChairs();
Scene diningRoom();
Scene frontHall();

// The collision sound every loose object of the house plays.
extern const char* const KnockEvent;

// A static part of a room or a piece of furniture, from a house model.
Physics staticBody(const std::string& modelName, Bound bound, SoundMaterial material);
// A room's floor: a static body that casts no shadow.
Physics floorBody(const std::string& modelName, Bound bound, SoundMaterial material);
// A room's ceiling (a room shell at the origin), casting no shadow; only rays meet it.
Physics ceiling(const std::string& modelName);
// Drawn only, with no body: a rug, a track on the floor.
Physics drawnOnly(const std::string& modelName);
// A loose object: dynamic, knocks with the house's collision sound, counts
// `suspicion` when the player bumps it, and comes back if it falls out of the house.
Physics looseBody(const std::string& modelName, Bound bound, SoundMaterial material, float mass, float suspicion);
// How a room ends: once `startExpression` holds the major objective is met;
// "Quietly" ticks when that happened below a third of the meter; a card says
// where to go; then the way out (a zone the feet enter) ends the level into the
// next with its cut scene.
struct Finish {
    std::string startExpression, objective;
    int readyId, quietlyId, cardId, exitId;
    Vec3 at;                                  // where the goal is met
    std::string card, cardPicture;
    Vec3 exitCentre, exitSize;
};
void addFinish(Scene& scene, const LevelInfo& info, const Finish& finish);

// A window the neighbours look in through: feet in the zone before it add
// suspicion every few seconds, and a card warns the first time.
void addWindowInSight(Scene& scene, int watchId, int cardId, const Vec3& centre, const Vec3& size,
                      const std::string& card, const std::string& cardPicture);

// Caught after checkpoint `checkpoint`, Continue loads the room from its start:
// `thing` goes to the marker `place` unless the trigger `done` has met already.
void keepAtCheckpoint(Scene& s, int triggerId, int checkpoint, const std::string& done, const std::string& thing,
                      const std::string& place, const Vec3& where);
// For a goal object that cannot be taken off the floor: once it has lain still
// in the floor zone for a moment, not held, its trigger `onFloorId` is met, and
// the object made by `backFromTheFloor` goes back where it was found.
void addBackFromTheFloor(Scene& scene, const std::string& name, int object, int heldId, int onFloorId,
                         const Vec3& floorCentre, const Vec3& floorSize);
Physics backFromTheFloor(Physics p, int onFloorId);
// A thing let go in the zone (`centre`, `size`) while `startExpression` holds
// settles at a marker `place` at `placeAt` a tenth of a second later, as if laid
// there: for a goal a player lets go a little off, where it would fall.
void addSettling(Scene& s, const std::string& name, int triggerId, int object, const std::string& thing,
                 const std::string& startExpression, const Vec3& centre, const Vec3& size, const std::string& place,
                 const Vec3& placeAt);
// The same onto a place marker the level already has.
void addSettlingOnto(Scene& s, const std::string& name, int triggerId, int object, const std::string& thing,
                     const std::string& startExpression, const Vec3& centre, const Vec3& size, const std::string& place);

// A loose object a goal needs: grabbable, ranked first by the hand.
Physics goalBody(const std::string& modelName, Bound bound, SoundMaterial material, float mass);

// Trigger settings in a word or two, for the descriptions to read plainly.
std::string id(int number);
Trigger when(Condition condition);
// Started while the expression over other triggers holds.
Trigger after(const std::string& startExpression, Condition condition = Condition::Immediately);
// Active for good once met.
Trigger once(Trigger trigger);
Trigger delayed(Trigger trigger, float seconds);
// A condition on the physics objects of these ids ("1,2").
Trigger watching(Condition condition, const std::string& objectIds);
// "On Player Collide" for the feet alone.
Trigger feetOnly(Trigger trigger);


}
