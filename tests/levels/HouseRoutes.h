#pragma once
// The ways through the tutorial, the kitchen and the living room, made of
// LevelMoves: the rooms' own play tests and the whole-house test take the same
// route, so a remade room is mended in one place.
#include "LevelMoves.h"

#include <gtest/gtest.h>
#include <vector>

namespace routes {

using irr::core::vector3df;
using leveltest::LevelMoves;

// ---------------------------------------------------------------- the tutorial
namespace tutorial {
const char* const Level = "Content/Levels/L0Tutorial.irr";
const vector3df OnTheStack(-6, 5.1f, 4), NorthDoor(0, 0, 18.5f);

inline void stackTheCrate(LevelMoves& m)
{
    ASSERT_TRUE(m.carry(m.object("Crate alone"), OnTheStack));
}
inline void leave(LevelMoves& m)
{
    m.walkTo(NorthDoor);
}
}

// ----------------------------------------------------------------- the kitchen
namespace kitchen {
const char* const Level = "Content/Levels/L1Kitchen.irr";
const vector3df BigBowl(2, 4.4f, 10.4f), CreamPlace(4, 4.4f, 10.6f), SugarPlace(0, 4.5f, 11.3f);
const vector3df BesideTheStove(10.5f, 4.6f, 10.6f);

// The kettle lifted off the heat onto the counter beside the stove: it stops whistling.
inline void kettleOffTheHeat(LevelMoves& m)
{
    ASSERT_TRUE(m.carry(m.object("Kettle"), BesideTheStove));
}

// Into the pantry by its door, which swings open before the body.
inline void enterPantry(LevelMoves& m)
{
    ASSERT_TRUE(m.walkTo(vector3df(11, 0, 6)));
    ASSERT_TRUE(m.walkTo(vector3df(20, 0, 6)));
}
// Off the middle shelf at `z`, below the door's lintel through the swing
// door, to above the place on the counter where it goes down. What stands at
// the north end of the shelf goes out by the doorway's north side, clear of
// the door the last carry left swinging (the tall sugar jar tipped on it).
inline std::vector<vector3df> outOfThePantry(float z, const vector3df& to)
{
    const float lane = z > 5.5f ? 7.4f : 5.5f;
    return {{22.2f, 4.1f, z}, {20, 5.5f, lane}, {13, 5.5f, lane}, {6, 5.6f, 9}, {to.X, 5.6f, to.Z}};
}
inline void bananasInTheBowl(LevelMoves& m)
{
    ASSERT_TRUE(m.carry(m.object("Bananas"), BigBowl + vector3df(0, 0.1f, 0)));
}
inline void creamAndSugar(LevelMoves& m)
{
    ASSERT_TRUE(m.carry(m.object("Cream"), outOfThePantry(3, CreamPlace), CreamPlace));
    ASSERT_TRUE(m.carry(m.object("Sugar"), outOfThePantry(8, SugarPlace), SugarPlace));
}
inline void makeTheDessert(LevelMoves& m)
{
    bananasInTheBowl(m);
    enterPantry(m);
    creamAndSugar(m);
}
// Out of the pantry and through the door to the living room.
inline void leave(LevelMoves& m)
{
    ASSERT_TRUE(m.walkTo(vector3df(11, 0, 6)));
    ASSERT_TRUE(m.walkTo(vector3df(10, 0, -10)));
}
}

// ------------------------------------------------------------- the living room
namespace livingroom {
const char* const Level = "Content/Levels/L2LivingRoom.irr";
const vector3df OnTheBoard(10, 3.8f, 1.1f), BrushOnTheBoard(12.6f, 3.8f, 1.1f), OnTheStand(-7, 5.f, 12);
const vector3df ByTheSuit(-11, 0, 2.5f), ByTheBookcase(14.5f, 0, 6.5f), StairsDoor(-12, 0, 12.5f);

// Everything the suit needs, each object picked up with the arm first.
inline void readyTheSuit(LevelMoves& m)
{
    ASSERT_TRUE(m.walkTo(ByTheSuit));
    ASSERT_TRUE(m.grab(m.object("Suit jacket")));
    m.drop();
    ASSERT_TRUE(m.carry(m.object("Suit jacket"), OnTheBoard));
    ASSERT_TRUE(m.walkTo(ByTheBookcase));
    ASSERT_TRUE(m.grab(m.object("Clothes brush")));
    m.drop();
    ASSERT_TRUE(m.carry(m.object("Clothes brush"), BrushOnTheBoard));
    ASSERT_TRUE(m.carry(m.object("Suit jacket"), OnTheStand, 1.5f));
    m.step(5);
}
inline void leave(LevelMoves& m)
{
    ASSERT_TRUE(m.walkTo(StairsDoor));
}
}

}
