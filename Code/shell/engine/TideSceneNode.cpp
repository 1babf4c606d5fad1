/*
 * Implements the game's base scene node and the matrix and culling helpers it relies on. The
 * absolute transformation is rebuilt by updateAbsolutePosition from the constructor, from
 * animateSubtree after the animators run, and from deserializeAttributes. When only some
 * ignore-parent flags are set, it goes through getParentTransformation, which uses matrixScale to
 * reduce the parent's matrix. OnAnimate passes control to onLogicStep only in the logic pass, and
 * the default onLogicStep recurses through animateSubtree into the children's OnAnimate.
 * Attributes convert the culling state through two parallel tables.
 */
#include "shell/engine/TideSceneNode.h"
#include "shell/engine/DrawOwner.h"
#include "shell/engine/SceneAnimation.h"
#include <cmath>
#include <cstring>

using namespace irr;

namespace tidenode {

// Null-terminated so the lookups stop after the last name, and index-aligned with CullingStates:
// entry i here names entry i there.
const c8* const CullingNames[] = {"false", "box", "frustum_box", "frustum_sphere", 0};

namespace {
// The engine's culling states for the names above ("frustum_sphere" is 4 in the
// engine, not its index in the table).
const u32 CullingStates[] = {scene::EAC_OFF, scene::EAC_BOX, scene::EAC_FRUSTUM_BOX,
                             scene::EAC_FRUSTUM_SPHERE};
}

bool hasTransformation(const core::matrix4& m)
{
    // Exact comparisons: a translation of 0.0000001 already counts as a transformation. Elements
    // 3, 7, 11 and 15 are never looked at.
    return !(m[0] == 1.f && m[5] == 1.f && m[10] == 1.f && m[1] == 0.f && m[2] == 0.f && m[4] == 0.f &&
             m[6] == 0.f && m[8] == 0.f && m[9] == 0.f && m[12] == 0.f && m[13] == 0.f && m[14] == 0.f);
}

core::vector3df matrixScale(const core::matrix4& m)
{
    const f32 tol = 0.000001f;
    // Fast path: the diagonal keeps its sign, so a mirrored matrix with diagonal (-2, 1, 1) gives
    // scale (-2, 1, 1).
    if (std::fabs(m[1]) <= tol && std::fabs(m[2]) <= tol && std::fabs(m[4]) <= tol &&
        std::fabs(m[6]) <= tol && std::fabs(m[8]) <= tol && std::fabs(m[9]) <= tol)
        return core::vector3df(m[0], m[5], m[10]);
    // General path: each axis row's length, never negative; a row (0, 2, 0) from a 90-degree turn
    // with scale 2 gives 2.
    return core::vector3df(std::sqrt(m[0] * m[0] + m[1] * m[1] + m[2] * m[2]),
                           std::sqrt(m[4] * m[4] + m[5] * m[5] + m[6] * m[6]),
                           std::sqrt(m[8] * m[8] + m[9] * m[9] + m[10] * m[10]));
}

s32 cullingFromName(const char* name)
{
    if (!name)
        return -1;
    // Linear scan; "frustum_box" matches at index 2 and returns CullingStates[2], EAC_FRUSTUM_BOX.
    for (u32 i = 0; CullingNames[i]; ++i)
        if (std::strcmp(name, CullingNames[i]) == 0)
            return s32(CullingStates[i]);
    return -1;
}

const char* cullingName(u32 state)
{
    for (u32 i = 0; CullingNames[i]; ++i)
        if (CullingStates[i] == state)
            return CullingNames[i];
    // A state the names cannot say (a mix of flags, or -1 from an unknown name)
    // is saved as the engine's default, so the file reads back as a real state.
    return "box";
}
}

// Inside the engine's constructor, virtual calls resolve to the engine's own
// updateAbsolutePosition, so the override must run again once this object is complete.
TideSceneNode::TideSceneNode(scene::ISceneNode* parent, scene::ISceneManager* mgr, s32 id,
                             const core::vector3df& position, const core::vector3df& rotation,
                             const core::vector3df& scale)
    : scene::ISceneNode(parent, mgr, id, position, rotation, scale)
{
    // The engine's constructor ran its own update; redo it with ours.
    updateAbsolutePosition();
}

TideSceneNode::~TideSceneNode()
{
    // Both roles are cleared: as a child another node adopted through adoptDrawChild, and as the
    // owner passed in its own children's registrations.
    drawowner::unregisterChild(this);
    drawowner::unregisterOwner(this);
}

bool TideSceneNode::hasTransformation() { return tidenode::hasTransformation(AbsoluteTransformation); }

void TideSceneNode::getParentTransformation(core::matrix4& out)
{
    if (!Parent)
        return;
    const core::matrix4& pm = Parent->getAbsoluteTransformation();
    const bool t = IgnoreParentTranslate, r = IgnoreParentRotate, s = IgnoreParentScale;
    // Rotation kept: start from the whole parent matrix, then zero the translation and/or write 1
    // into diagonal elements 0, 5 and 10.
    if (!r) {
        out = pm;
        if (t) {
            out[12] = 0.f;
            out[13] = 0.f;
            out[14] = 0.f;
        }
        if (s) {
            out[0] = 1.f;
            out[5] = 1.f;
            out[10] = 1.f;
        }
        return;
    }
    // Rotation dropped: only the parent's position and/or scale lengths survive.
    if (!t) {
        core::vector3df pos = Parent->getAbsolutePosition();
        out[12] = pos.X;
        out[13] = pos.Y;
        out[14] = pos.Z;
    }
    if (!s) {
        // The axis lengths go on the diagonal of an otherwise untouched `out`. A parent scaled by
        // 2 and turned 90 degrees about Z yields diagonal (2, 2, 1) with no rotation.
        core::vector3df scale = tidenode::matrixScale(pm);
        out[0] = scale.X;
        out[5] = scale.Y;
        out[10] = scale.Z;
    }
}

void TideSceneNode::updateAbsolutePosition()
{
    // An untransformed parent adds nothing whatever the flags say, so the product is skipped.
    if (!Parent || !tidenode::hasTransformation(Parent->getAbsoluteTransformation())) {
        AbsoluteTransformation = getRelativeTransformation();
        return;
    }
    if (!IgnoreParentTranslate && !IgnoreParentRotate && !IgnoreParentScale) {
        AbsoluteTransformation = Parent->getAbsoluteTransformation() * getRelativeTransformation();
        return;
    }
    if (IgnoreParentTranslate && IgnoreParentRotate && IgnoreParentScale) {
        AbsoluteTransformation = getRelativeTransformation();
        return;
    }
    // matrix4's default constructor gives the identity. getParentTransformation needs it, because
    // it leaves unwritten the elements the flags drop.
    core::matrix4 p;
    getParentTransformation(p);
    AbsoluteTransformation = p * getRelativeTransformation();
}

void TideSceneNode::OnAnimate(u32 timeMs)
{
    // Drawing animates the scene too; game logic runs once per step only.
    if (!isLogicAnimationPass())
        return;
    onLogicStep(timeMs);
}

void TideSceneNode::onLogicStep(u32 timeMs) { animateSubtree(timeMs); }

void TideSceneNode::animateSubtree(u32 timeMs)
{
    // An invisible node stops here: its animators, its transformation update and its whole subtree
    // wait until it is visible again.
    if (!IsVisible)
        return;
    auto ait = Animators.begin();
    while (ait != Animators.end()) {
        // Step on first: an animator may remove itself.
        scene::ISceneNodeAnimator* anim = *ait;
        ++ait;
        anim->animateNode(this, timeMs);
    }
    // Runs after the animators, so children, which read this node's absolute transformation in
    // their own update, see this step's movement.
    updateAbsolutePosition();
    for (auto it = Children.begin(); it != Children.end(); ++it)
        (*it)->OnAnimate(timeMs);
}

void TideSceneNode::adoptDrawChild(scene::ISceneNode* child) { drawowner::registerChild(child, this); }

void TideSceneNode::serializeAttributes(io::IAttributes* out, io::SAttributeReadWriteOptions*) const
{
    if (!out)
        return;
    out->addString("Name", Name.c_str());
    out->addInt("Id", ID);
    out->addVector3d("Position", getPosition());
    out->addVector3d("Rotation", getRotation());
    out->addVector3d("Scale", getScale());
    out->addBool("IgnoreParentTranslate", IgnoreParentTranslate);
    out->addBool("IgnoreParentRotate", IgnoreParentRotate);
    out->addBool("IgnoreParentScale", IgnoreParentScale);
    out->addBool("Visible", IsVisible);
    // A state missing from the table is saved as "box"; CullingNames is passed as the
    // enumeration's list of allowed names.
    out->addEnum("AutomaticCulling", tidenode::cullingName(AutomaticCullingState), tidenode::CullingNames);
    out->addInt("DebugDataVisible", s32(DebugDataVisible));
    out->addBool("IsDebugObject", IsDebugObject);
}

void TideSceneNode::deserializeAttributes(io::IAttributes* in, io::SAttributeReadWriteOptions*)
{
    if (!in)
        return;
    // Every key is read, present or not: a missing one takes the list's empty value.
    Name = in->getAttributeAsString("Name");
    setID(in->getAttributeAsInt("Id"));
    setPosition(in->getAttributeAsVector3d("Position"));
    setRotation(in->getAttributeAsVector3d("Rotation"));
    setScale(in->getAttributeAsVector3d("Scale"));
    IgnoreParentTranslate = in->getAttributeAsBool("IgnoreParentTranslate");
    IgnoreParentRotate = in->getAttributeAsBool("IgnoreParentRotate");
    IgnoreParentScale = in->getAttributeAsBool("IgnoreParentScale");
    IsVisible = in->getAttributeAsBool("Visible");
    core::stringc culling = in->getAttributeAsString("AutomaticCulling");
    setAutomaticCulling(scene::E_CULLING_TYPE(tidenode::cullingFromName(culling.c_str())));
    setDebugDataVisible(u32(in->getAttributeAsInt("DebugDataVisible")));
    setIsDebugObject(in->getAttributeAsBool("IsDebugObject"));
    // Rebuilt once every key, the three flags included, is in place, so the absolute
    // transformation matches what was read.
    updateAbsolutePosition();
}

void TideSceneNode::cloneTideMembers(TideSceneNode* from, scene::ISceneManager* newManager)
{
    // cloneMembers copies the engine's members; the three ignore flags belong to this class and
    // are copied here.
    cloneMembers(from, newManager);
    IgnoreParentTranslate = from->IgnoreParentTranslate;
    IgnoreParentRotate = from->IgnoreParentRotate;
    IgnoreParentScale = from->IgnoreParentScale;
}
