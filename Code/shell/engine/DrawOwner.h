#pragma once
#include <irrlicht.h>

// Which game node owns the material being drawn. SMaterial cannot carry it, so
// the light manager and the shadow passes say which node is being drawn, and a
// registry maps engine child nodes (a mesh node a game node made) to their owner.
namespace drawowner {
// The node being drawn now, or null between nodes.
void setCurrent(irr::scene::ISceneNode* node);
irr::scene::ISceneNode* current();
// The game node that owns `child`'s materials.
void registerChild(irr::scene::ISceneNode* child, irr::scene::ISceneNode* owner);
void unregisterChild(irr::scene::ISceneNode* child);
// Drops every entry that names `owner` as owner (call from the owner's destructor).
void unregisterOwner(irr::scene::ISceneNode* owner);
// The owner registered for `node`, or `node` itself when it has none.
irr::scene::ISceneNode* ownerOf(irr::scene::ISceneNode* node);
// The owner of the node being drawn now.
irr::scene::ISceneNode* currentOwner();
}
