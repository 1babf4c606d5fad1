/*
 * Adds the game's scene loader, checked .obj loader and DDS image loader to a device. A
 * dynamic_cast scan first shows whether each is already present, and the device timer is handed to
 * the animation code.
 */
#include "shell/engine/EngineAdditions.h"
#include "shell/engine/GuardedObj.h"
#include "shell/engine/NativeDDS.h"
#include "shell/engine/SceneAnimation.h"
#include "shell/engine/SceneExtras.h"
#include "shell/engine/SceneLoader.h"

using namespace irr;

void installEngineAdditions(IrrlichtDevice* device)
{
    if (!device)
        return;
    setAnimationTimer(device->getTimer());

    scene::ISceneManager* smgr = device->getSceneManager();
    bool haveLoader = false;
    for (u32 i = 0; i < smgr->getSceneLoaderCount(); ++i)
        haveLoader = haveLoader || dynamic_cast<TideSceneLoader*>(smgr->getSceneLoader(i));
    if (!haveLoader) {
        // A scene manager we have not seen: a list kept for an earlier one that
        // lived at the same address is not its list.
        clearHiddenList(smgr);
        auto* loader = new TideSceneLoader(smgr, device->getFileSystem(), device->getLogger());
        smgr->addExternalSceneLoader(loader);
        // The creation reference is dropped once the scene manager holds the loader.
        loader->drop();
    }

    bool haveObj = false;
    scene::IMeshLoader* engineObj = nullptr;
    for (u32 i = 0; i < smgr->getMeshLoaderCount(); ++i) {
        scene::IMeshLoader* l = smgr->getMeshLoader(i);
        if (dynamic_cast<GuardedObjLoader*>(l))
            haveObj = true;
        else if (!engineObj && l->isALoadableFileExtension("a.obj"))
            engineObj = l;
    }
    if (!haveObj && engineObj) {
        auto* obj = new GuardedObjLoader(engineObj, device->getFileSystem(), device->getLogger());
        smgr->addExternalMeshLoader(obj);
        obj->drop();
    }

    video::IVideoDriver* driver = device->getVideoDriver();
    bool haveDDS = false;
    // Without a driver, no image loader is added.
    for (u32 i = 0; driver && i < driver->getImageLoaderCount(); ++i)
        haveDDS = haveDDS || dynamic_cast<video::nativedds::CImageLoaderNativeDDS*>(driver->getImageLoader(i));
    if (driver && !haveDDS) {
        video::IImageLoader* dds = video::nativedds::createImageLoaderDDS();
        driver->addExternalImageLoader(dds);
        dds->drop();
    }
}
