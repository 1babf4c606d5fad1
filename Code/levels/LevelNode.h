#pragma once
#include <irrlicht.h>

namespace levelnode {
// Registration of a settings node that draws nothing: only while visible, itself
// when its debug data is shown, then its children.
inline void registerSettingsNode(irr::scene::ISceneNode* node)
{
    if (!node->isVisible())
        return;
    if (node->isDebugDataVisible())
        node->getSceneManager()->registerNodeForRendering(node);
    node->irr::scene::ISceneNode::OnRegisterSceneNode();
}
}
