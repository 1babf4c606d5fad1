// Cost of one player logic step (body with its legs, and the camera following
// it) against the physics step of the same world, both measured in the same
// process while the player stands and walks on a floor.
#include "BenchUtil.h"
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

class Input : public InputManager {
public:
    // The base deletes the keys.
    Input() { m_mouseKeyboard = keys = new Keys(); }
    Keys* keys;
};

void report(const char* name, const std::vector<double>& us)
{
    std::printf("%-36s median %8.2f us  p95 %8.2f us\n", name, bench::median(us), bench::percentile(us, 0.95));
}
}

int main()
{
    IrrlichtDevice* device = createDevice(video::EDT_NULL, core::dimension2du(640, 480));
    if (!device)
        return 1;
    device->getLogger()->setLogLevel(ELL_NONE);
    scene::ISceneManager* smgr = device->getSceneManager();
    game.m_device = device;
    Timer timer(nullptr, 0.0167f, L"bench");
    timer.m_deltaTime = kDt;
    game.m_frameTimer = &timer;
    game.m_physicsManager = new PhysicsManager();
    Input* input = new Input();
    game.m_inputManager = input;
    game.m_cameraManager = new CameraManager();
    game.m_cameraManager->initCameraSceneNode();
    NxScene* scene = game.m_physicsManager->m_pScene;
    game.m_physicsManager->CreateBox(NxVec3(0, -2, 0), NxVec3(50, 1, 50), 0.f);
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
    report("player logic step", player);
    report("physics step (baseline)", physics);
    double base = bench::median(physics);
    std::printf("ratio player/physics (median)       %.3f\n", base > 0 ? bench::median(player) / base : 0.0);
    NxVec3 torso = body->m_torsoActor->getGlobalPosition();
    std::printf("torso after the walk: (%.2f, %.2f, %.2f)\n", torso.x, torso.y, torso.z);

    delete body;
    game.m_player = nullptr;
    smgr->clear();
    delete game.m_cameraManager;
    game.m_cameraManager = nullptr;
    delete input;
    game.m_inputManager = nullptr;
    delete game.m_physicsManager;
    game.m_physicsManager = nullptr;
    game.m_frameTimer = nullptr;
    game.m_device = nullptr;
    device->drop();
    return 0;
}
