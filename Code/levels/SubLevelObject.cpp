/*
 * Loads a named scene file as this node's children whenever the attribute reader brings a changed
 * file name and the node is active. Each load first clears every existing child, then marks every
 * child the loader added as a debug object. Cloning copies the name, flag and box but does not
 * itself call the loader.
 */
#include "levels/SubLevelObject.h"
#include "shell/Game.h"
#include "shell/engine/FileGuard.h"
#include "levels/NodeTypes.h"

using namespace irr;

SubLevelObject::SubLevelObject(scene::ISceneNode* parent, scene::ISceneManager* manager, s32 id)
    : SettingsNode(parent, manager, id)
{
}

scene::ESCENE_NODE_TYPE SubLevelObject::getType() const { return SUB_LEVEL_OBJECT_ID; }

void SubLevelObject::serializeAttributes(io::IAttributes* out, io::SAttributeReadWriteOptions* options) const
{
    if (!out)
        return;
    SettingsNode::serializeAttributes(out, options);
    out->addString("SubLevelFileName", m_subLevelFileName.c_str());
    if (m_isInactive)
        out->addBool("IsInactive", true);
}

void SubLevelObject::deserializeAttributes(io::IAttributes* in, io::SAttributeReadWriteOptions* options)
{
    if (!in)
        return;
    SettingsNode::deserializeAttributes(in, options);

    // Kept so that reading attributes which repeat the current name leaves the loaded children as
    // they are.
    core::stringc previous = m_subLevelFileName;
    if (in->existsAttribute("SubLevelFileName"))
        m_subLevelFileName = in->getAttributeAsString("SubLevelFileName");
    // Only the key's presence counts, whatever its value.
    m_isInactive = in->existsAttribute("IsInactive");

    // Inactive never loads. Switching a node back to active with an unchanged name loads nothing
    // either, because the name comparison alone is enough to return.
    if (m_subLevelFileName == previous || m_isInactive)
        return;
    loadSubLevel();
}

void SubLevelObject::loadSubLevel()
{
    // Clearing first keeps a new file's nodes from piling onto those of the previous file.
    removeAll();
    fileguard::loadSceneFile(SceneManager, m_subLevelFileName.c_str(), nullptr, this,
                             game.getDevice() ? game.getDevice()->getLogger() : nullptr);
    // After the clear, the children here are only those the loader just added.
    for (auto it = Children.begin(); it != Children.end(); ++it)
        (*it)->setIsDebugObject(true);
}

scene::ISceneNode* SubLevelObject::clone(scene::ISceneNode* newParent, scene::ISceneManager* newManager)
{
    if (!newParent)
        newParent = Parent;
    if (!newManager)
        newManager = SceneManager;
    SubLevelObject* node = new SubLevelObject(newParent, newManager, ID);
    node->cloneTideMembers(this, newManager);
    node->m_subLevelFileName = m_subLevelFileName;
    node->m_isInactive = m_isInactive;
    node->m_box = m_box;
    // With a parent, the parent holds its own reference, so the one from new is released. Without
    // a parent, the caller keeps it.
    if (newParent)
        node->drop();
    return node;
}
