#pragma once
#include <irrlicht.h>

// The scene manager's light manager.
class LightManager : public irr::scene::ILightManager {
public:
    explicit LightManager(irr::scene::ISceneManager* smgr);
    void OnPreRender(irr::core::array<irr::scene::ISceneNode*>& lightList) override;
    void OnPostRender() override;
    void OnRenderPassPreRender(irr::scene::E_SCENE_NODE_RENDER_PASS renderPass) override;
    void OnRenderPassPostRender(irr::scene::E_SCENE_NODE_RENDER_PASS renderPass) override;
    void OnNodePreRender(irr::scene::ISceneNode* node) override;
    void OnNodePostRender(irr::scene::ISceneNode* node) override;

private:
    irr::scene::ISceneManager* m_smgr;
};
