#pragma once
#include <irrlicht.h>

// The scene manager's light manager: every registered light reaches the
// driver's list (the Phong shader reads the first four), the fixed-function
// lights stay off, and each node drawn is announced to the shader callbacks.
class LightManager : public irr::scene::ILightManager {
public:
    explicit LightManager(irr::scene::ISceneManager* smgr);
    void OnPreRender(irr::core::array<irr::scene::ISceneNode*>& lightList) override;
    void OnPostRender() override;
    void OnRenderPassPreRender(irr::scene::E_SCENE_NODE_RENDER_PASS renderPass) override;
    void OnRenderPassPostRender(irr::scene::E_SCENE_NODE_RENDER_PASS renderPass) override;
    void OnNodePreRender(irr::scene::ISceneNode* node) override;
    void OnNodePostRender(irr::scene::ISceneNode* node) override;

    irr::core::array<irr::scene::ISceneNode*>* m_lightList = nullptr;

private:
    irr::scene::ISceneManager* m_smgr;
};
