#include "levels/SubLevelObject.h"
#include "levels/LevelNode.h"
#include "levels/NodeTypes.h"
#include "shell/Game.h"

#include <vector>

using namespace irr;

namespace {
std::vector<core::stringc> g_loadingFiles;

core::stringc foldedPath(io::IFileSystem* fs, const core::stringc& file)
{
    core::stringc path = fs ? core::stringc(fs->getAbsolutePath(file.c_str())) : file;
    path.make_lower();
    return path;
}
}

SceneLoadScope::SceneLoadScope(io::IFileSystem* fs, const core::stringc& file)
{
    core::stringc key = foldedPath(fs, file);
    for (const core::stringc& f : g_loadingFiles)
        if (f == key) {
            m_refused = true;
            return;
        }
    g_loadingFiles.push_back(key);
}

SceneLoadScope::~SceneLoadScope()
{
    if (!m_refused)
        g_loadingFiles.pop_back();
}

SubLevelObject::SubLevelObject(scene::ISceneNode* parent, scene::ISceneManager* manager, s32 id)
    : TideSceneNode(parent, manager, id)
{
}

scene::ESCENE_NODE_TYPE SubLevelObject::getType() const { return SUB_LEVEL_OBJECT_ID; }

void SubLevelObject::serializeAttributes(io::IAttributes* out, io::SAttributeReadWriteOptions* options) const
{
    if (!out)
        return;
    TideSceneNode::serializeAttributes(out, options);
    out->addString("SubLevelFileName", m_subLevelFileName.c_str());
    if (m_isInactive)
        out->addBool("IsInactive", true);
}

void SubLevelObject::deserializeAttributes(io::IAttributes* in, io::SAttributeReadWriteOptions* options)
{
    if (!in || m_loading)
        return;
    TideSceneNode::deserializeAttributes(in, options);

    core::stringc previous = m_subLevelFileName;
    if (in->existsAttribute("SubLevelFileName"))
        m_subLevelFileName = in->getAttributeAsString("SubLevelFileName");
    // Only the key's presence counts, whatever its value.
    m_isInactive = in->existsAttribute("IsInactive");

    if (m_subLevelFileName == previous || m_isInactive)
        return;
    loadSubLevel();
}

void SubLevelObject::loadSubLevel()
{
    removeAll();
    io::IFileSystem* fs = SceneManager->getFileSystem();
    SceneLoadScope scope(fs, m_subLevelFileName);
    if (scope.refused()) {
        core::stringc line = "Sub-level loads itself, not loaded again: ";
        line += m_subLevelFileName;
        if (IrrlichtDevice* device = game.getDevice())
            device->getLogger()->log(line.c_str(), ELL_WARNING);
        return;
    }
    m_loading = true;
    SceneManager->loadScene(m_subLevelFileName.c_str(), nullptr, this);
    m_loading = false;
    for (auto it = Children.begin(); it != Children.end(); ++it)
        (*it)->setIsDebugObject(true);
}

void SubLevelObject::OnRegisterSceneNode() { levelnode::registerSettingsNode(this); }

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
    if (newParent)
        node->drop();
    return node;
}
