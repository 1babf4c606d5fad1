#pragma once
// The way through the tutorial, by the names of the level's own nodes: a
// remade room keeps the play tests' route as long as it keeps these names (or
// changes them here). Distances are the player's choices, not the room's.
namespace play {

struct TutorialRoute {
    const char* level = "Content/Levels/L0Tutorial.irr";
    const char* crate = "Crate alone";      // the crate to carry
    const char* stackTop = "Crate stacked"; // the top crate of the stack it goes on
    const char* stacked = "Crates stacked"; // the trigger that completes the challenge
    const char* door = "North door";        // the trigger that ends the level
    float reachFrom = 3.f;                  // stop this far short of the crate to reach for it
    float besideStack = 2.f;                // and this far from the stack's middle to put it on
    float liftTo = 6.5f;                    // the hand's height while carrying the crate up
};

}
