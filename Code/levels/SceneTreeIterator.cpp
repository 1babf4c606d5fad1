/*
 * Collects the scene graph of the game's device into a flat list in which each node follows its
 * descendants, so an iterator can step over it and the static lookups can search it by id and type
 * or by name. The iterator takes its list once, when it is constructed, and does not see nodes
 * added or removed later. Each static lookup builds a fresh list from the current scene, so every
 * call walks the whole tree. Names compare either byte for byte or with only the ASCII letters A-Z
 * folded to lower case.
 */
#include "levels/SceneTreeIterator.h"
#include "shell/Game.h"

#include <cstdio>

using namespace irr;

namespace {
// With no device there is no scene: callers get null and then an empty list or a null result.
scene::ISceneManager* sceneManager()
{
    IrrlichtDevice* device = game.getDevice();
    return device ? device->getSceneManager() : nullptr;
}

// Only A-Z are folded. Every other byte, including non-ASCII ones, must match exactly.
char lowerAscii(char c) { return (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c; }

bool sameName(const core::stringc& a, const core::stringc& b, bool exact)
{
    // Different lengths can never match, so the loop below may index both strings up to the same
    // size.
    if (a.size() != b.size())
        return false;
    for (u32 i = 0; i < a.size(); ++i) {
        char x = a[i], y = b[i];
        if (exact ? x != y : lowerAscii(x) != lowerAscii(y))
            return false;
    }
    return true;
}
}

SceneTreeIterator::SceneTreeIterator()
{
    collectScene(m_nodes);
    m_current = m_nodes.begin();
}

void SceneTreeIterator::Next()
{
    // Stepping past the end is ignored, so End() stays true and the iterator is never advanced
    // beyond the end.
    if (m_current != m_nodes.end())
        ++m_current;
}

bool SceneTreeIterator::End() const { return m_current == m_nodes.end(); }

void SceneTreeIterator::addTriggersToList(scene::ISceneNode* node) { addTriggersToList(m_nodes, node); }

void SceneTreeIterator::addTriggersToList(NodeList& nodes, scene::ISceneNode* node)
{
    // A null node adds nothing, which ends the recursion.
    if (!node)
        return;
    const core::list<scene::ISceneNode*>& children = node->getChildren();
    // Children are appended before their parent: for a root R with a child A that has a child B,
    // the list gets B, A, R.
    for (auto it = children.begin(); it != children.end(); ++it)
        addTriggersToList(nodes, *it);
    nodes.push_back(node);
}

void SceneTreeIterator::collectScene(NodeList& nodes)
{
    scene::ISceneManager* smgr = sceneManager();
    // Without a scene manager the list stays empty, and a new iterator then starts at End().
    if (smgr)
        addTriggersToList(nodes, smgr->getRootSceneNode());
}

scene::ISceneNode* SceneTreeIterator::FindByID(int id)
{
    scene::ISceneManager* smgr = sceneManager();
    return smgr ? smgr->getSceneNodeFromId(id) : nullptr;
}

scene::ISceneNode* SceneTreeIterator::FindByIDType(int id, scene::ESCENE_NODE_TYPE type)
{
    NodeList nodes;
    collectScene(nodes);
    // The first match in walk order wins, so a deeper node with the same id and type beats its
    // ancestors.
    for (auto it = nodes.begin(); it != nodes.end(); ++it)
        if ((*it)->getID() == id && (*it)->getType() == type)
            return *it;
    if (IrrlichtDevice* device = game.getDevice()) {
        char line[64];
        // snprintf truncates to 64 bytes, and the message with any int fits well within that.
        std::snprintf(line, sizeof(line), "Could not find ID object: %d", id);
        device->getLogger()->log(line, ELL_INFORMATION);
    }
    return nullptr;
}

scene::ISceneNode* SceneTreeIterator::FindByName(const core::stringc& name, bool exact)
{
    NodeList nodes;
    collectScene(nodes);
    // getName() is wrapped in a stringc so sameName can compare sizes and index it.
    for (auto it = nodes.begin(); it != nodes.end(); ++it)
        if (sameName(core::stringc((*it)->getName()), name, exact))
            return *it;
    return nullptr;
}
