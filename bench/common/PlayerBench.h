#pragma once
// A headless world for the player benchmarks: null device, physics with a thick
// floor whose top is at y = 0, the camera, and input whose mouse and buttons the
// benchmark sets by hand (KeysT derives from MouseKeyboardManager).
#include "BenchUtil.h"
#include "physics/CameraManager.h"
#include "physics/PhysicsManager.h"
#include "shell/Game.h"
#include "shell/InputManager.h"
#include "shell/Timer.h"

#include <irrlicht.h>

namespace bench {

template <class KeysT> class PlayerInput : public InputManager {
public:
    // The base deletes the keys.
    PlayerInput() { m_mouseKeyboard = keys = new KeysT(); }
    KeysT* keys;
};

inline void reportUs(const char* name, const std::vector<double>& us)
{
    std::printf("%-36s median %8.2f us  p95 %8.2f us\n", name, median(us), percentile(us, 0.95));
}

// Both medians, then what the measured part costs as a share of the physics step.
inline void reportAgainstPhysics(const char* name, const char* ratioName, const std::vector<double>& us,
                                 const std::vector<double>& physicsUs)
{
    reportUs(name, us);
    reportUs("physics step (baseline)", physicsUs);
    const double base = median(physicsUs);
    std::printf("%-36s %.3f\n", ratioName, base > 0 ? median(us) / base : 0.0);
}

template <class KeysT> class PlayerWorld {
public:
    static constexpr float Dt = 1.f / 60.f;

    // False when no device could be made.
    bool open()
    {
        device = irr::createDevice(irr::video::EDT_NULL, irr::core::dimension2du(640, 480));
        if (!device)
            return false;
        device->getLogger()->setLogLevel(irr::ELL_NONE);
        smgr = device->getSceneManager();
        game.m_device = device;
        timer.m_deltaTime = Dt;
        game.m_frameTimer = &timer;
        game.m_physicsManager = new PhysicsManager();
        input = new PlayerInput<KeysT>();
        game.m_inputManager = input;
        game.m_cameraManager = new CameraManager();
        game.m_cameraManager->initCameraSceneNode();
        scene = game.m_physicsManager->m_pScene;
        game.m_physicsManager->CreateBox(NxVec3(0, -2, 0), NxVec3(50, 1, 50), 0.f);
        return true;
    }
    void stepPhysics()
    {
        scene->simulate(Dt);
        scene->fetchResults(NX_RIGID_BODY_FINISHED, true);
    }
    // Deletes the player body (when given) and everything open() made.
    void close(irr::scene::ISceneNode* body)
    {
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
    }

    irr::IrrlichtDevice* device = nullptr;
    irr::scene::ISceneManager* smgr = nullptr;
    NxScene* scene = nullptr;
    PlayerInput<KeysT>* input = nullptr;
    Timer timer{nullptr, 0.0167f, L"bench"};
};

}
