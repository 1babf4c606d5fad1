#pragma once
#include <irrlicht.h>

// Video clip manager.
class CVideoMaster {
public:
    CVideoMaster(irr::IrrlichtDevice* device, bool sound, int workerThreads);
    virtual ~CVideoMaster();
    virtual void update();
    virtual void drawAll2DVideos();

protected:
    CVideoMaster() = default; // for stand-ins in tests
    irr::IrrlichtDevice* m_device = nullptr;
};
