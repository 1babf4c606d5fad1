#include "render/LightManager.h"

using namespace irr;

LightManager::LightManager(scene::ISceneManager* smgr) : m_smgr(smgr) {}
void LightManager::OnPreRender(core::array<scene::ISceneNode*>&) {}
void LightManager::OnPostRender() {}
void LightManager::OnRenderPassPreRender(scene::E_SCENE_NODE_RENDER_PASS) {}
void LightManager::OnRenderPassPostRender(scene::E_SCENE_NODE_RENDER_PASS) {}
void LightManager::OnNodePreRender(scene::ISceneNode*) {}
void LightManager::OnNodePostRender(scene::ISceneNode*) {}
