#pragma once
// A headless game for player tests: null device, real physics on a floor,
// the camera, and input whose keys and buttons the test sets by hand.
#include "physics/CameraManager.h"
#include "physics/PhysicsManager.h"
#include "physics/TideBody.h"
#include "physics/TideLegs.h"
#include "shell/Game.h"
#include "shell/InputManager.h"
#include "shell/MouseKeyboardManager.h"
#include "shell/Timer.h"
#include "TestUtil.h"

#include <gtest/gtest.h>
#include <irrlicht.h>

namespace playertest {

class Keys : public MouseKeyboardManager {
public:
    // Presses stay for one step: age() turns them into held.
    void press(irr::u8 key) { m_keys[key] = STATE_PRESSED; }
    void hold(irr::u8 key) { m_keys[key] = STATE_HELD; }
    void release(irr::u8 key) { m_keys[key] = STATE_UP; }
    void step() { age(); }
};

class Input : public InputManager {
public:
    // The base deletes the keys.
    Input() { m_mouseKeyboard = keys = new Keys(); }
    Keys* keys;
};

inline irr::u32 noClock() { return 0; }

class PlayerFixture : public ::testing::Test {
protected:
    static constexpr float Dt = 1.f / 60.f;

    void SetUp() override
    {
        device = testutil::createNullDevice();
        ASSERT_NE(device, nullptr);
        smgr = device->getSceneManager();
        game.m_device = device;
        timer.m_deltaTime = Dt;
        game.m_frameTimer = &timer;
        ::testing::internal::CaptureStdout();
        game.m_physicsManager = new PhysicsManager();
        ::testing::internal::GetCapturedStdout();
        input = new Input();
        game.m_inputManager = input;
        game.m_cameraManager = new CameraManager();
        game.m_cameraManager->initCameraSceneNode();
        camera = game.m_cameraManager;
        // A thick floor whose top is at y = 0.
        game.m_physicsManager->CreateBox(NxVec3(0, -2, 0), NxVec3(50, 1, 50), 0.f);
    }
    void TearDown() override
    {
        delete body;
        body = nullptr;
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
    }

    TideBody* spawn(const irr::core::vector3df& at = irr::core::vector3df(0, 0, 0),
                    const irr::core::vector3df& rotation = irr::core::vector3df(0, 0, 0))
    {
        body = new TideBody(at, rotation, smgr->getRootSceneNode(), smgr, -1);
        game.m_player = body;
        return body;
    }
    // One game step: camera, body (with arms and legs), then one fixed physics step.
    void step(int count = 1)
    {
        for (int i = 0; i < count; ++i) {
            camera->update(Dt);
            if (body)
                body->update(Dt);
            physicsStep();
            input->keys->step();
        }
    }
    void physicsStep()
    {
        NxScene* scene = game.m_physicsManager->m_pScene;
        scene->simulate(Dt);
        scene->fetchResults(NX_RIGID_BODY_FINISHED, true);
    }
    NxScene* scene() const { return game.m_physicsManager->m_pScene; }
    // The input of step i of a walk: a step every half second, left and right,
    // pushing the mouse forward.
    void walkInput(int i)
    {
        Keys* k = input->keys;
        const int phase = (i / 30) % 4;
        k->m_leftButton = phase == 1 ? MouseKeyboardManager::STATE_HELD : MouseKeyboardManager::STATE_UP;
        k->m_rightButton = phase == 3 ? MouseKeyboardManager::STATE_HELD : MouseKeyboardManager::STATE_UP;
        if (i % 30 == 0 && (phase == 1 || phase == 3))
            (phase == 1 ? k->m_leftButton : k->m_rightButton) = MouseKeyboardManager::STATE_PRESSED;
        k->m_prevMouseY = 100;
        k->m_mouseY = phase % 2 ? 96 : 100;
    }

    irr::IrrlichtDevice* device = nullptr;
    irr::scene::ISceneManager* smgr = nullptr;
    Timer timer{nullptr, 0.0167f, L"test"};
    Input* input = nullptr;
    CameraManager* camera = nullptr;
    TideBody* body = nullptr;
};

}
