#pragma once
#include <irrlicht.h>

// Base of every scene node type of the game.
//
// Over the engine's node it adds:
// - three flags with which a node drops its parent's translation, rotation and/or
//   scale (set only from scene files);
// - an absolute transformation that honours them, with an exact identity test of
//   the parent so nodes under an untransformed parent skip the matrix product;
// - the base attribute block every game node writes first and reads in full;
// - animation split from drawing: the engine's drawAll animates the whole scene,
//   so OnAnimate does nothing outside the logic pass of animateAll. Subclasses put
//   their per-step logic in onLogicStep, never in OnAnimate.
class TideSceneNode : public irr::scene::ISceneNode {
public:
    TideSceneNode(irr::scene::ISceneNode* parent, irr::scene::ISceneManager* mgr, irr::s32 id = -1,
                  const irr::core::vector3df& position = irr::core::vector3df(0, 0, 0),
                  const irr::core::vector3df& rotation = irr::core::vector3df(0, 0, 0),
                  const irr::core::vector3df& scale = irr::core::vector3df(1, 1, 1));
    ~TideSceneNode() override;

    // Recomputes the absolute transformation from the relative one and the parent,
    // honouring the ignore-parent flags.
    void updateAbsolutePosition() override;
    // Writes the parent's absolute transformation, reduced as the flags say, into
    // `out` (pass an identity matrix: elements the flags drop are left as they are).
    virtual void getParentTransformation(irr::core::matrix4& out);
    // False only when the absolute transformation is exactly the identity in its
    // 3x3 part and translation (no tolerance).
    virtual bool hasTransformation();

    // Runs only inside animateAll's logic pass: onLogicStep, once per logic step.
    void OnAnimate(irr::u32 timeMs) final;

    // The base attribute block. Subclasses call these first, then handle their own keys.
    void serializeAttributes(irr::io::IAttributes* out,
                             irr::io::SAttributeReadWriteOptions* options = 0) const override;
    void deserializeAttributes(irr::io::IAttributes* in,
                               irr::io::SAttributeReadWriteOptions* options = 0) override;

    bool getIgnoreParentTranslate() const { return IgnoreParentTranslate; }
    bool getIgnoreParentRotate() const { return IgnoreParentRotate; }
    bool getIgnoreParentScale() const { return IgnoreParentScale; }

    // A game node's engine child (for example the mesh node it draws with) is drawn
    // on behalf of this node: shader callbacks find this node as the owner.
    void adoptDrawChild(irr::scene::ISceneNode* child);

protected:
    // The node's work for one logic step, called once per animateAll whether or not
    // the node is visible. The default is the standard animation (animateSubtree);
    // an override does its logic and calls animateSubtree where it needs to.
    virtual void onLogicStep(irr::u32 timeMs);
    // The standard animation pass: when visible, run the animators, update the
    // absolute transformation and animate the children.
    void animateSubtree(irr::u32 timeMs);
    // For clone(): the engine's members plus the flags.
    void cloneTideMembers(TideSceneNode* from, irr::scene::ISceneManager* newManager);

    bool IgnoreParentTranslate = false;
    bool IgnoreParentRotate = false;
    bool IgnoreParentScale = false;
};

namespace tidenode {
// True unless `m` is exactly the identity in elements 0-2, 4-6, 8-10 and 12-14.
bool hasTransformation(const irr::core::matrix4& m);
// The scale of a matrix: the diagonal as it is when the off-diagonal 3x3 elements
// are within 0.000001 of zero, otherwise the lengths of the three axes.
irr::core::vector3df matrixScale(const irr::core::matrix4& m);

// "AutomaticCulling" names: "false", "box", "frustum_box", "frustum_sphere".
// A name outside the table reads as -1; a state outside it is named "box".
irr::s32 cullingFromName(const char* name);
const char* cullingName(irr::u32 state);
// The names as an engine enumeration table (null-terminated).
extern const irr::c8* const CullingNames[];
}
