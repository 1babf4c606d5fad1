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

void EffectHandler::addShadowToNode(scene::ISceneNode* node, E_FILTER_TYPE filterType, E_SHADOW_MODE shadowMode)
{
    SShadowNode entry;
    entry.node = node;
    entry.shadowMode = shadowMode;
    entry.filterType = filterType;
    m_shadowNodes.push_back(entry);
}

void EffectHandler::addNodeToDepthPass(scene::ISceneNode* node)
{
    if (m_depthPassNodes.linear_search(node) == -1)
        m_depthPassNodes.push_back(node);
}

void EffectHandler::removeNodeFromDepthPass(scene::ISceneNode* node)
{
    s32 i = m_depthPassNodes.linear_search(node);
    if (i != -1)
        m_depthPassNodes.erase(u32(i));
}
