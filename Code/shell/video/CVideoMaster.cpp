#include "shell/video/CVideoMaster.h"

CVideoMaster::CVideoMaster(irr::IrrlichtDevice* device, bool, int) : m_device(device) {}
CVideoMaster::~CVideoMaster() = default;
void CVideoMaster::update() {}
void CVideoMaster::drawAll2DVideos() {}
