#pragma once
#include "levels/LevelNode.h"

// Pulls another scene file into the level as its children, so the sub-level follows
// this node's position, rotation and scale. The loaded nodes are debug objects: a
// scene written back keeps this node but not what it loaded. A file that is loading
// already further up (a sub-level cycle) is refused by the scene loader.
class SubLevelObject : public SettingsNode {
public:
    SubLevelObject(irr::scene::ISceneNode* parent, irr::scene::ISceneManager* manager, irr::s32 id);

    // "IsInactive" is written only for an inactive node: its mere presence makes a
    // node inactive when read, and a written false would switch off every saved
    // sub-level.
    void serializeAttributes(irr::io::IAttributes* out,
                             irr::io::SAttributeReadWriteOptions* options = 0) const override;
    // Reads the base block, then loads the file when its name changed and the node
    // is not inactive.
    void deserializeAttributes(irr::io::IAttributes* in,
                               irr::io::SAttributeReadWriteOptions* options = 0) override;

    const irr::core::aabbox3df& getBoundingBox() const override { return m_box; }
    irr::scene::ESCENE_NODE_TYPE getType() const override;
    irr::scene::ISceneNode* clone(irr::scene::ISceneNode* newParent = 0,
                                  irr::scene::ISceneManager* newManager = 0) override;

    irr::core::aabbox3df m_box{-1, -1, -1, 1, 1, 1};
    irr::core::stringc m_subLevelFileName;
    bool m_isInactive = false;

private:
    void loadSubLevel();
};
