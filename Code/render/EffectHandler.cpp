#include "render/EffectHandler.h"

using namespace irr;

EffectHandler::EffectHandler(IrrlichtDevice* device, const core::dimension2du&, bool, bool, bool)
    : m_device(device)
{
}

EffectHandler::~EffectHandler() = default;

void EffectHandler::enableDepthPass(bool) {}

void EffectHandler::draw(video::ITexture*)
{
    if (!m_device)
        return;
    scene::ISceneManager* smgr = m_device->getSceneManager();
    if (smgr && smgr->getActiveCamera())
        smgr->drawAll();
}
