// Cost of one player logic step (body with its legs, and the camera following
// it) against the physics step of the same world, both measured in the same
// process while the player stands and walks on a floor.
#include "PlayerBench.h"
#include "physics/CameraManager.h"
#include "physics/PhysicsManager.h"
#include "physics/TideBody.h"
#include "physics/TideLegs.h"
#include "shell/Game.h"
#include "shell/InputManager.h"
#include "shell/MouseKeyboardManager.h"
#include "shell/Timer.h"

#include <cstdio>
#include <vector>

using namespace irr;

namespace {
const int kWarmup = 60;
const int kSteps = 1200;
const float kDt = 1.f / 60.f;

class Keys : public MouseKeyboardManager {
public:
    void walk(int step)
    {
        // Alternate feet every half second, pushing the mouse forward.
        bool left = (step / 30) % 2 == 0;
        m_leftButton = left ? (step % 30 == 0 ? STATE_PRESSED : STATE_HELD) : STATE_UP;
        m_rightButton = !left ? (step % 30 == 0 ? STATE_PRESSED : STATE_HELD) : STATE_UP;
        m_prevMouseY = 100;
        m_mouseY = 96;
    }
};

}

int main()
{
    bench::PlayerWorld<Keys> world;
    if (!world.open())
        return 1;
    scene::ISceneManager* smgr = world.smgr;
    NxScene* scene = world.scene;
    auto* input = world.input;
    // A wall the camera's rays keep meeting.
    game.m_physicsManager->CreateBox(NxVec3(0, -1, -8), NxVec3(20, 20, 1), 0.f);

    TideBody* body = new TideBody(core::vector3df(0, 0, 0), core::vector3df(0, 0, 0), smgr->getRootSceneNode(), smgr);
    game.m_player = body;

    std::vector<double> player, physics;
    for (int i = 0; i < kWarmup + kSteps; ++i) {
        input->keys->walk(i);
        double t0 = bench::nowMs();
        game.m_cameraManager->update(kDt);
        body->update(kDt);
        double t1 = bench::nowMs();
        scene->simulate(kDt);
        scene->fetchResults(NX_RIGID_BODY_FINISHED, true);
        double t2 = bench::nowMs();
        if (i >= kWarmup) {
            player.push_back((t1 - t0) * 1000.0);
            physics.push_back((t2 - t1) * 1000.0);
        }
    }
    std::printf("bench_player: %d steps of 1/60 s, player walking (body, arms, legs, camera)\n", kSteps);
    bench::reportAgainstPhysics("player logic step", "ratio player/physics (median)", player, physics);
    NxVec3 torso = body->m_torsoActor->getGlobalPosition();
    std::printf("torso after the walk: (%.2f, %.2f, %.2f)\n", torso.x, torso.y, torso.z);

    world.close(body);
    return 0;
}
