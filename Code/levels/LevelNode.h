#pragma once
#include "shell/engine/TideSceneNode.h"

// A level node that only carries settings: it draws nothing, reports no material,
// and is registered for drawing only while its debug data is shown.
class SettingsNode : public TideSceneNode {
public:
    using TideSceneNode::TideSceneNode;

    void OnRegisterSceneNode() override
    {
        if (!IsVisible)
            return;
        if (DebugDataVisible)
            SceneManager->registerNodeForRendering(this);
        ISceneNode::OnRegisterSceneNode();
    }
    void render() override {}
    irr::video::SMaterial& getMaterial(irr::u32) override { return m_material; }
    irr::u32 getMaterialCount() const override { return 0; }

    irr::video::SMaterial m_material;
};
