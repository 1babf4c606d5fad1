/*
 * Keeps the node being drawn in a global and maps child nodes to their owners in a static map.
 * ownerOf falls back to the node itself, so currentOwner gives the current node's owner, the node
 * itself, or null.
 */
#include "shell/engine/DrawOwner.h"
#include <unordered_map>

namespace drawowner {
namespace {
irr::scene::ISceneNode* g_current = nullptr;
std::unordered_map<irr::scene::ISceneNode*, irr::scene::ISceneNode*>& registry()
{
    static std::unordered_map<irr::scene::ISceneNode*, irr::scene::ISceneNode*> map;
    return map;
}
}

void setCurrent(irr::scene::ISceneNode* node) { g_current = node; }
irr::scene::ISceneNode* current() { return g_current; }

void registerChild(irr::scene::ISceneNode* child, irr::scene::ISceneNode* owner)
{
    if (child && owner)
        registry()[child] = owner;
}

void unregisterChild(irr::scene::ISceneNode* child) { registry().erase(child); }

void unregisterOwner(irr::scene::ISceneNode* owner)
{
    auto& map = registry();
    // Erases through the iterator erase returns, and also clears the current node when it is that
    // owner.
    for (auto it = map.begin(); it != map.end();)
        it = (it->second == owner) ? map.erase(it) : std::next(it);
    if (g_current == owner)
        g_current = nullptr;
}

irr::scene::ISceneNode* ownerOf(irr::scene::ISceneNode* node)
{
    auto& map = registry();
    auto it = map.find(node);
    return it == map.end() ? node : it->second;
}

irr::scene::ISceneNode* currentOwner() { return ownerOf(g_current); }
}
