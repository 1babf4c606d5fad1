// The feet camera while the player walks the real body into the bedroom's
// walls and corners with the play driver's input: at every step of the way the
// camera stays inside the room and the body stays in view.
#include "PlayDriver.h"
#include "PlayMoves.h"
#include "TutorialRoute.h"

#include "physics/CameraManager.h"
#include "physics/TideBody.h"
#include "shell/Game.h"

#include <gtest/gtest.h>
#include <algorithm>
#include <cmath>
#include <sstream>

using namespace irr;
using core::vector3df;

namespace {

// The bedroom's inside: walls stand beyond 20 on every side and are 10 high.
const float Inside = 20.f;
const float WallTop = 10.f;

struct Watch {
    float nearestWall = 1e9f; // the camera's least distance to a wall's inner face (negative: beyond it)
    float highest = -1e9f;
    int outOfView = 0; // steps the torso was off the picture or behind the camera
    int steps = 0;
    std::string worst;

    void look(play::Driver& d, const vector3df& torso)
    {
        CameraManager* camera = game.m_cameraManager;
        if (!camera || !camera->m_camera)
            return;
        ++steps;
        const vector3df eye = camera->getPosition();
        const float wall = Inside - std::max(std::fabs(eye.X), std::fabs(eye.Z));
        if (wall < nearestWall) {
            nearestWall = wall;
            std::ostringstream where;
            where << "camera " << eye.X << ", " << eye.Y << ", " << eye.Z << " torso " << torso.X << ", " << torso.Y
                  << ", " << torso.Z << " at step " << d.steps();
            worst = where.str();
        }
        highest = std::max(highest, eye.Y);
        core::position2di at;
        const bool front = d.project(torso, at);
        if (!front || at.X < 0 || at.Y < 0 || at.X >= 640 || at.Y >= 480)
            ++outOfView;
    }
};

TEST(WallCamera, TheFeetCameraStaysInTheRoomWithTheBodyInViewAgainstWallsAndInCorners)
{
    const play::TutorialRoute route;
    // One walk after the other from the player's start, each pushing on toward
    // a point beyond the walls, so the body ends pressed against them.
    struct Walk {
        const char* name;
        vector3df toward;
        int footsteps;
    };
    const Walk walks[] = {
        {"backing into the south wall", {0, 0, -24}, 12},
        {"along the south wall toward the south-east corner", {24, 0, -24}, 24},
    };
    play::Driver d;
    ASSERT_TRUE(d.start());
    ASSERT_TRUE(d.enterLevel(route.level));
    d.shootEvery(10, "wallcamera");
    play::Moves m(d);
    d.step(30);
    for (const Walk& w : walks) {
        SCOPED_TRACE(w.name);
        Watch watch;
        d.watch([&] { watch.look(d, m.torso()); });
        m.walkTo(w.toward, 0.5f, w.footsteps);
        d.step(60); // standing there while the camera settles
        d.watch(nullptr);
        EXPECT_GT(watch.nearestWall, 0.1f) << "the camera stays inside the room: " << watch.worst;
        EXPECT_LT(watch.highest, WallTop) << "and below the walls' top";
        EXPECT_EQ(watch.outOfView, 0) << "the body stays in view, of " << watch.steps << " steps";
    }
}

}
