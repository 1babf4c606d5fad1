#pragma once
#include "levels/PhysicsObject.h"

extern const irr::c8* const AdvPhysicsTypeNames[];

enum eAdvPhysicsType { ADV_DOOR = 0, ADV_BREAKABLE };

// A physics object that is a door, swinging about a vertical hinge held by a
// kinematic hinge box, or a breakable, falling apart into one convex body per
// mesh buffer when it moves fast enough.
class AdvancedPhysicsObject : public PhysicsObject {
public:
    AdvancedPhysicsObject(irr::scene::ISceneNode* parent, irr::scene::ISceneManager* manager, irr::s32 id);
    ~AdvancedPhysicsObject() override;

    void serializeAttributes(irr::io::IAttributes* out,
                             irr::io::SAttributeReadWriteOptions* options = 0) const override;
    // The physics object's reading (mesh and body), then the door or breakable keys;
    // a door builds its hinge.
    void deserializeAttributes(irr::io::IAttributes* in,
                               irr::io::SAttributeReadWriteOptions* options = 0) override;
    irr::scene::ESCENE_NODE_TYPE getType() const override;
    irr::scene::ISceneNode* clone(irr::scene::ISceneNode* newParent = 0,
                                  irr::scene::ISceneManager* newManager = 0) override;
    void setColBodyProperties(NxActor* actor) override;

    // The hinge box beside the door's edge and the joint between them.
    void createDoor();
    // One piece per mesh buffer (at most ten), each a convex body at the object's pose.
    void createFallApartConvex(irr::scene::IAnimatedMesh* mesh);

    irr::core::array<irr::scene::IMeshSceneNode*> m_pieceNodes;
    irr::core::array<NxActor*> m_pieceActors;
    irr::s32 m_advancedType = ADV_DOOR;
    irr::f32 m_minimumVelocityToBreak = 10.f;
    bool m_doorOpensBothWays = false;
    bool m_doorOpensLeft = false;
    bool m_doorOpensIn = false;
    bool m_breakOnPlayerTouchOnly = false;

protected:
    // The physics object's step, then breaking and the pieces following their bodies.
    void onLogicStep(irr::u32 timeMs) override;
};
