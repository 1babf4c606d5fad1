/*
 * Keeps the scene manager's light list so the driver still receives every light while the lights
 * stay switched off: they are hidden after each render pass and shown again after the frame, so
 * the next frame's drawAll registers them. Each node is named current only for its own render.
 */
#include "render/LightManager.h"

#include "shell/engine/DrawOwner.h"

using namespace irr;

LightManager::LightManager(scene::ISceneManager* smgr) : m_smgr(smgr) {}

void LightManager::OnPreRender(core::array<scene::ISceneNode*>& lightList) { m_lightList = &lightList; }

void LightManager::OnPostRender()
{
    if (!m_lightList)
        return;
    for (u32 i = 0; i < m_lightList->size(); ++i) {
        (*m_lightList)[i]->setVisible(true);
        (*m_lightList)[i]->setDebugDataVisible(0);
    }
}

void LightManager::OnRenderPassPreRender(scene::E_SCENE_NODE_RENDER_PASS) {}

void LightManager::OnRenderPassPostRender(scene::E_SCENE_NODE_RENDER_PASS)
{
    // Hiding switches the hardware light off; the driver's list keeps it.
    if (!m_lightList)
        return;
    for (u32 i = 0; i < m_lightList->size(); ++i)
        (*m_lightList)[i]->setVisible(false);
}

void LightManager::OnNodePreRender(scene::ISceneNode* node) { drawowner::setCurrent(node); }

void LightManager::OnNodePostRender(scene::ISceneNode*) { drawowner::setCurrent(nullptr); }
