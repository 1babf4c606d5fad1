// Cost of one arms update in arms mode (steering the tip in circles with the grab
// button held, targeting a few grabbable objects, laying the mesh bones onto the
// segments) against the physics step of the same world, measured in the same
// process. Run from the build folder (the arm meshes are read from Content/).
#include "BenchUtil.h"
#include "levels/PhysicsObject.h"
#include "physics/CameraManager.h"
#include "physics/PhysicsManager.h"
#include "physics/TideArms.h"
#include "physics/TideBody.h"
#include "physics/TideLegs.h"
#include "shell/Game.h"
#include "shell/InputManager.h"
#include "shell/MouseKeyboardManager.h"
#include "shell/Timer.h"
#include "triggers/GuidanceTrigger.h"

#include <cmath>
#include <cstdio>
#include <vector>

using namespace irr;

namespace {
const int kWarmup = 60;
const int kSteps = 1200;
const float kDt = 1.f / 60.f;

class Keys : public MouseKeyboardManager {
public:
    void steer(int step)
    {
        // The hand circles while the grab button stays down.
        float a = step * 0.05f;
        m_prevMouseX = 100 + int(std::lround(4 * std::cos(a)));
        m_mouseX = 100;
        m_prevMouseY = 100 + int(std::lround(4 * std::sin(a)));
        m_mouseY = 100;
        m_leftButton = STATE_HELD;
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

    TideBody* body = new TideBody(core::vector3df(0, 0, 0), core::vector3df(0, 0, 0), smgr->getRootSceneNode(), smgr);
    game.m_player = body;
    auto* arms = dynamic_cast<TideArms*>(body->m_arms);
    if (!arms) {
        std::printf("bench_arms: no arms (run from the build folder so Content/ is found)\n");
        return 1;
    }
    auto stepWorld = [&]() {
        scene->simulate(kDt);
        scene->fetchResults(NX_RIGID_BODY_FINISHED, true);
    };
    for (int i = 0; i < 30; ++i) {
        body->update(kDt);
        stepWorld();
    }
    body->forceArmsMode();
    body->update(kDt);
    stepWorld();

    // Grabbable boxes around the hand for the targeting to score.
    NxVec3 tip = arms->getRightArmTipPosition();
    for (int k = 0; k < 4; ++k) {
        auto* object = new PhysicsObject(smgr->getRootSceneNode(), smgr, -1);
        object->drop();
        object->m_isGrabable = true;
        object->m_hierarchyLevel = k;
        NxVec3 at(tip.x + 0.8f * std::cos(k * 1.57f), 0.f, tip.z + 0.8f * std::sin(k * 1.57f));
        object->m_actor = game.m_physicsManager->CreateBox(at, NxVec3(0.2f, 0.2f, 0.2f), 1.f);
        object->setColBodyProperties(object->m_actor);
        object->setPosition(ToVector3df(at));
        object->updateAbsolutePosition();
    }

    std::vector<double> armsUs, physics;
    for (int i = 0; i < kWarmup + kSteps; ++i) {
        input->keys->steer(i);
        game.m_cameraManager->update(kDt);
        double t0 = bench::nowMs();
        arms->update(kDt);
        double t1 = bench::nowMs();
        body->m_legs->update(kDt);
        double t2 = bench::nowMs();
        stepWorld();
        double t3 = bench::nowMs();
        if (i >= kWarmup) {
            armsUs.push_back((t1 - t0) * 1000.0);
            physics.push_back((t3 - t2) * 1000.0);
        }
    }
    std::printf("bench_arms: %d steps of 1/60 s, arms mode, hand circling with the grab button held\n", kSteps);
    report("arms update", armsUs);
    report("physics step (baseline)", physics);
    double base = bench::median(physics);
    std::printf("ratio arms/physics (median)         %.3f\n", base > 0 ? bench::median(armsUs) / base : 0.0);
    std::printf("candidates near the hand: %u, target %s\n", arms->m_guideTrigger->m_collidedNodes.getSize(),
                arms->m_target ? "chosen" : "none");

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
