#pragma once
#include <irrlicht.h>

// Scene manager additions the engine has no room for: a per-scene-manager list of
// hidden node types and the culling test against a given camera.

// Appends `type` to the manager's hidden list (duplicates kept).
void addTypeToHiddenList(irr::scene::ISceneManager* smgr, irr::scene::ESCENE_NODE_TYPE type);
// Empties the manager's hidden list.
void clearHiddenList(irr::scene::ISceneManager* smgr);
// True when `type` is in the manager's hidden list.
bool isTypeHidden(irr::scene::ISceneManager* smgr, irr::scene::ESCENE_NODE_TYPE type);

// The engine's culling test of `node` against `camera` instead of the active one:
// "box" tests the node's transformed box against the frustum's box, "frustum_box"
// the node's box corners against the frustum planes; every other state, a null
// camera or a null node is never culled.
bool isCulled(const irr::scene::ISceneNode* node, const irr::scene::ICameraSceneNode* camera);
