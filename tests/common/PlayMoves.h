#pragma once
// What a player does with the body, through the play driver's input alone
// (buttons, keys, mouse). Like a player watching the screen, the moves look at
// where things are to decide how to move the mouse next; they never touch the
// body, its arms or the world themselves.
#include "PlayDriver.h"
#include "TutorialRoute.h"

#include <irrlicht.h>

class PhysicsObject;
class TideArms;
class TideLegs;

namespace play {

// The vector with its height taken out.
irr::core::vector3df flat(irr::core::vector3df v);
// The point `distance` short of `to` on the ground, on the way from `from`.
irr::core::vector3df shortOf(const irr::core::vector3df& from, const irr::core::vector3df& to, float distance);

// Enters a copy of the tutorial with the player placed in front of the crate
// to carry; false when the level lacks the player's start or the crate.
bool enterTutorialAtTheCrate(Driver& d, const TutorialRoute& route);

class Moves {
public:
    explicit Moves(Driver& driver) : d(driver) {}

    // Mouse speed in window pixels per step, the way a brisk player moves it.
    int walkSpeed = 20;
    int handSpeed = 12;
    int liftSpeed = 20;

    TideArms* arms() const;
    TideLegs* legs() const;
    irr::core::vector3df torso() const;
    irr::core::vector3df hand() const;
    bool inArmsMode() const;
    // True while the right arm holds something.
    bool holding() const;
    // The level object the right arm holds, if any.
    PhysicsObject* heldObject() const;

    // Space, then a few steps until the body has switched.
    bool enterArmsMode();
    bool enterFeetMode();

    // Feet mode: footsteps, one foot after the other, each lifted, pushed with
    // the mouse toward the point (seen from the camera) and put down, until
    // the torso is within `within` of the point on the ground. False when it
    // is not there after `maxSteps` footsteps.
    bool walkTo(const irr::core::vector3df& point, float within, int maxSteps = 200);
    // The same with the mouse pushed straight up the window every step: the
    // camera keys first turn the view to look along the way (and again when the
    // way drifts off it), so every footstep is the same whichever way the camera
    // happened to face.
    bool walkStraightTo(const irr::core::vector3df& point, float within, int maxSteps = 200);
    // Feet mode: A or D held until the camera looks toward the point, to within
    // `degrees`. False when it does not get there.
    bool turnCameraToward(const irr::core::vector3df& point, float degrees = 3.f);

    // Arms mode, no button: steers the hand until it is within `within` of the
    // point on the ground plane (the hand keeps its height).
    bool handTo(const irr::core::vector3df& point, float within, int maxFrames = 300);
    // The same, until what the hand holds is within `within` of the point.
    bool heldTo(const irr::core::vector3df& point, float within, int maxFrames = 300);
    // Where what the hand holds is (its middle), or the hand when it holds nothing.
    irr::core::vector3df held() const;
    // Arms mode: holds the left button until the hand holds something (the arm
    // pulls toward the nearest object it may grab).
    bool grab(int maxFrames = 180);
    // Arms mode, with the button held down: the mouse goes up (or down) until
    // the hand is at the height. The button stays as it was.
    bool handToHeight(float y, Button button, int maxFrames = 300);
    // Waits (the hand at rest) until what the hand holds has stopped swinging.
    bool waitForStillness(int maxFrames = 180);
    // Arms mode: a left click lets go of what the hand holds.
    bool letGo();

private:
    bool steer(const irr::core::vector3df& point, float within, int maxFrames, bool byHeld);

    Driver& d;
    // Which foot the next step lifts.
    bool m_leftFootNext = true;
};

}
