/*
 * Scripts player moves on top of Driver: walking on alternating feet, turning the camera with the
 * A and D keys, steering the hand or a held object with mouse motion, lifting, grabbing and
 * letting go. Each move is a closed loop that reads the body's state (torso, hand tip, held actor,
 * camera forward), turns the flat distance or angle still to go into a small input, steps the game
 * and tests again, giving up after a frame or step limit. Moves share the next foot and the speeds
 * walkSpeed, handSpeed and liftSpeed; walking and camera turns need feet mode, hand moves arms
 * mode.
 */
#include "PlayMoves.h"

#include "levels/PhysicsObject.h"
#include "physics/CameraManager.h"
#include "physics/PhysicsManager.h"
#include "physics/TideArms.h"
#include "physics/TideBody.h"
#include "physics/TideLegs.h"
#include "shell/Game.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <sstream>

using namespace irr;
using core::vector3df;

namespace play {

namespace {
const int StepFrames = 12;  // a foot is lifted and pushed this long
const int SettleFrames = 8; // and given this long to come down
// Steps given after the space key for the body to change mode before the mode is checked.
const int SwitchFrames = 30;

// Where a flat direction goes as mouse motion: x right and y down on the window,
// the mouse up being "away from the camera", for `speed` pixels in all.
void mouseFor(float forward, float right, int speed, int& dx, int& dy)
{
    // forward 0.6, right -0.8 at speed 20 gives dx -16 and dy -12: left and up on the window.
    dx = int(std::lround(right * float(speed)));
    dy = int(std::lround(-forward * float(speed)));
}
}

vector3df flat(vector3df v)
{
    v.Y = 0.f;
    return v;
}

vector3df shortOf(const vector3df& from, const vector3df& to, float distance)
{
    // The distance runs along the flat way and the point keeps to's height: from (0,0,0) to
    // (3,5,4), 1 short gives (2.4,5,3.2).
    vector3df way = flat(to - from);
    way.normalize();
    return to - way * distance;
}

TideArms* Moves::arms() const
{
    TideBody* body = d.player();
    return body ? dynamic_cast<TideArms*>(body->m_arms) : nullptr;
}

TideLegs* Moves::legs() const
{
    TideBody* body = d.player();
    return body ? body->m_legs : nullptr;
}

vector3df Moves::torso() const
{
    TideBody* body = d.player();
    return body && body->m_torsoActor ? ToVector3df(body->m_torsoActor->getGlobalPosition()) : vector3df();
}

vector3df Moves::hand() const
{
    TideArms* a = arms();
    return a ? ToVector3df(a->getRightArmTipPosition()) : vector3df();
}

bool Moves::inArmsMode() const
{
    TideBody* body = d.player();
    return body && body->getMode() == ITideBodyNode::MODE_ARMS;
}

bool Moves::holding() const
{
    TideArms* a = arms();
    return a && !a->m_grabJoints.empty();
}

PhysicsObject* Moves::heldObject() const
{
    TideArms* a = arms();
    if (!holding() || !a->m_touchedActor)
        return nullptr;
    // The actor's userData holds its scene node; a node that is not a PhysicsObject gives nullptr.
    return dynamic_cast<PhysicsObject*>(static_cast<scene::ISceneNode*>(a->m_touchedActor->userData));
}

bool Moves::enterArmsMode()
{
    if (!inArmsMode()) {
        // Space toggles the mode, so it is pressed only when the mode is wrong; pressing it again
        // would switch back.
        d.tapKey(KEY_SPACE);
        d.step(SwitchFrames);
    }
    return inArmsMode();
}

bool Moves::enterFeetMode()
{
    if (inArmsMode()) {
        d.tapKey(KEY_SPACE);
        d.step(SwitchFrames);
    }
    return !inArmsMode();
}

bool Moves::walkTo(const vector3df& point, float within, int maxSteps)
{
    CameraManager* camera = game.m_cameraManager;
    if (!camera || inArmsMode())
        return false;
    for (int s = 0; s < maxSteps; ++s) {
        vector3df toward = flat(point - torso());
        if (toward.getLength() < within)
            return true;
        // m_leftFootNext lasts across calls, so one walk after another keeps the feet alternating.
        const Button foot = m_leftFootNext ? LEFT : RIGHT;
        m_leftFootNext = !m_leftFootNext;
        d.press(foot);
        for (int f = 0; f < StepFrames; ++f) {
            // Read again each frame, since the torso moves during the step.
            toward = flat(point - torso()).normalize();
            // The camera's forward points from what it looks at back to itself.
            const vector3df back = camera->getCameraForward();
            const float forward = -toward.dotProduct(back);
            // right is the flat cross of toward with the camera's view (-back): toward (1,0,0) and
            // back (0,0,-1) give forward 0 and right 1.
            const float right = toward.X * -back.Z + toward.Z * back.X;
            int dx, dy;
            mouseFor(forward, right, walkSpeed, dx, dy);
            d.moveMouse(dx, dy);
            d.step();
        }
        d.release(foot);
        // The foot comes down with no mouse motion before the distance is checked again.
        d.step(SettleFrames);
    }
    return flat(point - torso()).getLength() < within;
}

namespace {
// Signed angle from the camera's view to the flat way, in degrees (positive: to the right).
float offView(const vector3df& way)
{
    CameraManager* camera = game.m_cameraManager;
    const vector3df back = camera ? camera->getCameraForward() : vector3df(0, 0, -1);
    vector3df toward = flat(way);
    toward.normalize();
    const float forward = -toward.dotProduct(back);
    const float right = toward.X * -back.Z + toward.Z * back.X;
    // atan2 of the side and forward parts: a point straight behind reads 180, one square to the
    // right 90.
    return std::atan2(right, forward) * core::RADTODEG;
}
}

bool Moves::turnCameraToward(const vector3df& point, float degrees)
{
    if (inArmsMode())
        return false;
    // The view follows the keys with a lag: a key is held for part of the turn
    // still to go (it turns about two degrees a step), then the view let settle.
    EKEY_CODE key = KEY_KEY_D;
    for (int round = 0; round < 20; ++round) {
        const float off = offView(point - torso());
        if (std::fabs(off) <= degrees)
            return true;
        // Holds the key for about 60% of the steps the angle needs at 1.9 degrees a step: 30
        // degrees off gives 9 steps.
        const int steps = std::max(1, int(std::fabs(off) / 1.9f * 0.6f));
        d.keyDown(key);
        d.step(steps);
        d.keyUp(key);
        // 40 steps for the lagging view to catch up before it is measured.
        d.step(40);
        const float settled = offView(point - torso());
        // An angle that grew or changed sign means the key turned the wrong way or overshot, so
        // the other key is used next round.
        if (std::fabs(settled) > std::fabs(off) || (settled > 0.f) != (off > 0.f))
            key = key == KEY_KEY_D ? KEY_KEY_A : KEY_KEY_D;
    }
    return std::fabs(offView(point - torso())) <= degrees;
}

bool Moves::walkStraightTo(const vector3df& point, float within, int maxSteps)
{
    // Faces the point first, so each step can push the mouse straight up, away from the camera.
    if (!game.m_cameraManager || inArmsMode() || !turnCameraToward(point))
        return false;
    for (int s = 0; s < maxSteps; ++s) {
        if (flat(point - torso()).getLength() < within)
            return true;
        // Turns again only past 10 degrees of drift, since each turning round costs at least 40
        // steps.
        if (std::fabs(offView(point - torso())) > 10.f && !turnCameraToward(point))
            return false;
        const Button foot = m_leftFootNext ? LEFT : RIGHT;
        m_leftFootNext = !m_leftFootNext;
        d.press(foot);
        int dx, dy;
        mouseFor(1.f, 0.f, walkSpeed, dx, dy);
        for (int f = 0; f < StepFrames; ++f) {
            d.moveMouse(dx, dy);
            d.step();
        }
        d.release(foot);
        d.step(SettleFrames);
    }
    return flat(point - torso()).getLength() < within;
}

vector3df Moves::held() const
{
    TideArms* a = arms();
    NxActor* actor = a ? a->getHeldActor() : nullptr;
    auto* node = actor ? static_cast<scene::ISceneNode*>(actor->userData) : nullptr;
    // With no held actor or node, the hand tip's position is used.
    return node ? node->getAbsolutePosition() : hand();
}

bool Moves::handTo(const vector3df& point, float within, int maxFrames)
{
    return steer(point, within, maxFrames, false);
}

bool Moves::heldTo(const vector3df& point, float within, int maxFrames)
{
    return holding() && steer(point, within, maxFrames, true);
}

bool Moves::steer(const vector3df& point, float within, int maxFrames, bool byHeld)
{
    TideArms* a = arms();
    if (!a || !inArmsMode())
        return false;
    for (int i = 0; i < maxFrames; ++i) {
        // Measured flat; height is left to handToHeight.
        vector3df toward = flat(point - (byHeld ? held() : hand()));
        const float distance = toward.getLength();
        if (distance < within)
            return true;
        toward.normalize();
        // The flat way split along the arm's forward and side axes.
        const float forward = toward.X * a->m_forward.x + toward.Z * a->m_forward.z;
        const float side = toward.X * a->m_side.x + toward.Z * a->m_side.z;
        // Slower when close, so the hand does not overshoot.
        const int speed = std::max(2, int(float(handSpeed) * std::min(1.f, distance)));
        // Mouse left moves the hand along the arm's side direction.
        int dx, dy;
        // side is negated because mouse left drives +side; speed shrinks below one unit away to a
        // floor of 2 pixels, so a handSpeed of 20 at 0.3 away gives 6.
        mouseFor(forward, -side, speed, dx, dy);
        d.moveMouse(dx, dy);
        d.step();
    }
    return flat(point - (byHeld ? held() : hand())).getLength() < within;
}

bool Moves::grab(int maxFrames)
{
    if (!inArmsMode())
        return false;
    // A button already down is not pressed again; the loop then waits for a grab joint to form.
    if (!d.isDown(LEFT))
        d.press(LEFT);
    for (int i = 0; i < maxFrames && !holding(); ++i)
        d.step();
    return holding();
}

bool Moves::handToHeight(float y, Button button, int maxFrames)
{
    if (!inArmsMode())
        return false;
    if (!d.isDown(button))
        d.press(button);
    // best keeps the closest the hand has come to the height.
    float best = std::fabs(y - hand().Y);
    int stalled = 0;
    for (int i = 0; i < maxFrames; ++i) {
        const float off = y - hand().Y;
        if (std::fabs(off) < 0.15f)
            return true;
        // A hand at the end of the arm's reach goes no higher: stop pushing.
        stalled = std::fabs(off) < best - 0.02f ? 0 : stalled + 1;
        best = std::min(best, std::fabs(off));
        // More than 20 frames without getting 0.02 closer ends the lift.
        if (stalled > 20)
            return false;
        const int speed = std::max(2, int(float(liftSpeed) * std::min(1.f, std::fabs(off))));
        // Mouse up (negative dy) raises the hand, at a speed that shrinks with the height still to
        // go, as in steer.
        d.moveMouse(0, off > 0.f ? -speed : speed);
        d.step();
    }
    return std::fabs(y - hand().Y) < 0.15f;
}

bool Moves::waitForStillness(int maxFrames)
{
    TideArms* a = arms();
    for (int i = 0; i < maxFrames; ++i) {
        // Only the touched actor is watched; with none, the hand counts as still at once.
        NxActor* held = a && a->m_touchedActor ? a->m_touchedActor : nullptr;
        if (!held || held->getLinearVelocity().magnitude() < 0.3f)
            return true;
        d.step();
    }
    return false;
}

bool Moves::letGo()
{
    if (!inArmsMode())
        return false;
    // Both buttons come up, a step each, before a fresh left click; five steps later no grab joint
    // may remain.
    if (d.isDown(LEFT)) {
        d.release(LEFT);
        d.step();
    }
    if (d.isDown(RIGHT)) {
        d.release(RIGHT);
        d.step();
    }
    d.click(LEFT);
    d.step(5);
    return !holding();
}

// The tutorial with its player placed in front of the crate, written beside the
// game's own levels (a new file: the content there is the build's).
bool enterTutorialAtTheCrate(Driver& d, const TutorialRoute& route)
{
    // Read from the run's folder, where start placed the content.
    std::ifstream in(d.folder() + "/" + route.level);
    std::stringstream text;
    text << in.rdbuf();
    std::string level = text.str();
    // The value of the first "Position" after `from`, and where it is.
    auto position = [&](size_t from, size_t& at, size_t& length) {
        const std::string key = "name=\"Position\" value=\"";
        at = level.find(key, from);
        if (at == std::string::npos)
            return vector3df();
        at += key.size();
        // length covers the value up to its closing quote, so replace swaps only the numbers.
        length = level.find('"', at) - at;
        vector3df v;
        std::sscanf(level.c_str() + at, "%f, %f, %f", &v.X, &v.Y, &v.Z);
        return v;
    };
    size_t spawnAt = 0, spawnLength = 0, crateAt = 0, crateLength = 0;
    const size_t info = level.find("<node type=\"LevelInfo\">");
    // The crate is found by a value equal to its name, and the first Position after that is taken
    // as the crate's.
    const size_t crate = level.find(std::string("value=\"") + route.crate + "\"");
    if (info == std::string::npos || crate == std::string::npos)
        return false;
    // The LevelInfo node's Position is the spawn point rewritten below.
    const vector3df spawn = position(info, spawnAt, spawnLength);
    const vector3df cratePosition = position(crate, crateAt, crateLength);
    vector3df near = shortOf(spawn, cratePosition, route.reachFrom);
    // The spawn keeps its own height; only its flat place moves to reachFrom short of the crate.
    near.Y = spawn.Y;
    char value[96];
    std::snprintf(value, sizeof value, "%f, %f, %f", near.X, near.Y, near.Z);
    level.replace(spawnAt, spawnLength, value);
    const std::string name = "Content/Levels/TutorialAtTheCrate.irr";
    std::ofstream(d.folder() + "/" + name) << level;
    // Loaded through the loading screen like any level, so success again means a player and no
    // screen left.
    return d.enterLevel(name.c_str());
}

}
