/*
 * Builds a headless game world for the level benchmarks by filling the game's global manager
 * pointers in the constructor and clearing them in the destructor. The constructor stops at the
 * first failure with device left null, so ok() reports it and the destructor does nothing.
 * withLevels adds the object factory, the objective manager and the level manager, and withVideo
 * adds the video manager. Every instance writes the same globals, so only one can exist at a time.
 */
#pragma once
// A headless game world for the level benchmarks: null-driver device in the
// content folder, the engine additions, physics and the effect handler, and on
// request the node factory, objectives, level manager and video manager.
#include "levels/LevelManager.h"
#include "levels/ObjectFactory.h"
#include "physics/PhysicsManager.h"
#include "render/EffectHandler.h"
#include "shell/Game.h"
#include "shell/engine/EngineAdditions.h"
#include "shell/video/CVideoMaster.h"
#include "triggers/ObjectiveManager.h"

#include <cstdio>

namespace bench {

struct HeadlessWorld {
    irr::IrrlichtDevice* device = nullptr;
    irr::scene::ISceneManager* smgr = nullptr;

    HeadlessWorld(bool withLevels, bool withVideo)
    {
        irr::SIrrlichtCreationParameters p;
        p.DriverType = irr::video::EDT_NULL;
        p.LoggingLevel = irr::ELL_ERROR;
        device = irr::createDeviceEx(p);
        // If the content folder cannot be entered, the device just made is dropped too, so a
        // failed world holds nothing.
        if (!device || !Game::enterWorkFolder(device->getFileSystem(), true)) {
            std::fprintf(stderr, "could not set up the device and the content folder\n");
            if (device)
                device->drop();
            device = nullptr;
            return;
        }
        game.m_device = device;
        installEngineAdditions(device);
        smgr = device->getSceneManager();
        if (withLevels)
            (new ObjectFactory(smgr))->drop();
        game.m_physicsManager = new PhysicsManager();
        if (withLevels)
            game.m_objectiveManager = new ObjectiveManager();
        game.m_effectHandler = new EffectHandler(device, irr::core::dimension2du(0, 0), true, false, true);
        if (withVideo)
            game.m_videoMaster = new CVideoMaster(device, false, 1);
        if (withLevels)
            game.m_levelManager = new LevelManager();
    }

    ~HeadlessWorld()
    {
        if (!device)
            return;
        // The level is unloaded before the scene is cleared and before the managers it works with
        // are deleted.
        if (game.m_levelManager)
            game.m_levelManager->unloadLevel(true);
        smgr->clear();
        delete game.m_levelManager;
        delete game.m_videoMaster;
        delete game.m_effectHandler;
        delete game.m_objectiveManager;
        delete game.m_physicsManager;
        game.m_levelManager = nullptr;
        game.m_videoMaster = nullptr;
        game.m_effectHandler = nullptr;
        game.m_objectiveManager = nullptr;
        game.m_physicsManager = nullptr;
        // The frame timer is cleared as well, although this constructor never sets it.
        game.m_frameTimer = nullptr;
        game.m_device = nullptr;
        device->drop();
    }

    bool ok() const { return device != nullptr; }
};

}
