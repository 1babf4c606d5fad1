// Cost of one arms update in arms mode (steering the tip in circles, targeting a
// few grabbable objects every step, laying the mesh bones onto the segments) against the physics step of the same world, measured in the same
// process. Run from the build folder (the arm meshes are read from Content/).
#include "PlayerBench.h"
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

}

int main()
{
    bench::PlayerWorld<Keys> world;
    if (!world.open())
        return 1;
    scene::ISceneManager* smgr = world.smgr;
    auto* input = world.input;

    TideBody* body = new TideBody(core::vector3df(0, 0, 0), core::vector3df(0, 0, 0), smgr->getRootSceneNode(), smgr);
    game.m_player = body;
    auto* arms = dynamic_cast<TideArms*>(body->m_arms);
    if (!arms) {
        std::printf("bench_arms: no arms (run from the build folder so Content/ is found)\n");
        return 1;
    }
    auto stepWorld = [&]() { world.stepPhysics(); };
    for (int i = 0; i < 30; ++i) {
        body->update(kDt);
        stepWorld();
    }
    // Nothing is ever picked up, so the targeting runs in every step.
    body->canPlayerGrab(false);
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
    std::printf("bench_arms: %d steps of 1/60 s, arms mode, hand circling among grabbable objects\n", kSteps);
    bench::reportAgainstPhysics("arms update", "ratio arms/physics (median)", armsUs, physics);
    std::printf("candidates near the hand: %u, target %s, grab joints %zu\n",
                arms->m_guideTrigger->m_collidedNodes.getSize(), arms->m_target ? "chosen" : "none",
                arms->m_grabJoints.size());
    world.close(body);
    return 0;
}
