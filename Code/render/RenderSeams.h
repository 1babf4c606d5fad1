#pragma once
#include "levels/NodeTypes.h"

#include <irrlicht.h>

// What the shader callbacks read of game nodes that other parts of the game
// own. Those node types implement these small interfaces; the callbacks find
// them by type code and a dynamic_cast, and use neutral values when a node
// does not implement them.
namespace rendernode {
// The node type codes the callbacks switch on.
constexpr irr::u32 kPhysicsObject = PHYSICS_OBJECT_ID;
constexpr irr::u32 kPlayerArms = PLAYER_ARMS_ID;
constexpr irr::u32 kScreenObject = SCREEN_OBJECT_ID;
}

// A level physics object (PhysicsObject).
class IShadedObject {
public:
    virtual ~IShadedObject() = default;
    // The mesh node it draws (skinned on the card when it has joints); may be null.
    virtual irr::scene::ISceneNode* getShadedMeshNode() const = 0;
    // Its highlight colour, an eObjectColor value.
    virtual int getShadedHighlight() const = 0;
    // The inverse of its absolute transformation.
    virtual const irr::core::matrix4& getShadedInverseTransform() const = 0;
};

// The player's arms (TideArms).
class IShadedArms {
public:
    virtual ~IShadedArms() = default;
    virtual bool isShadedGrabbing() const = 0;
};

// A 3D menu button (Screen_Object).
class IShadedScreenObject {
public:
    virtual ~IShadedScreenObject() = default;
    virtual int getShadedHighlight() const = 0;
};
