/*
 * Reads and writes a level's physics object through the engine's attribute interface, and shows
 * its mesh through a child scene node, standing in for that node's bounding box and materials when
 * there is none. deserializeAttributes reads only the keys that are present, then runs loadMesh,
 * setMeshDefaults (inside loadMesh) and createCollisionBody, in that order. The seven reset rules
 * are walked by index through the Rules table and the ruleAction, ruleFloat and ruleInt accessors,
 * so those four must list the rules in the same order. clone copies the descriptor fields one by
 * one and takes over the copy of the mesh child.
 */
#include "levels/PhysicsObject.h"
#include "triggers/TriggerAttributes.h"
#include "levels/LevelMath.h"
#include "levels/NodeTypes.h"
#include "render/EffectHandler.h"
#include "render/ShaderPhong.h"
#include "shell/Game.h"
#include "shell/SoundManager.h"
#include "shell/engine/DrawOwner.h"

#include <cmath>

using namespace irr;

// Each table is indexed by enumeration value and ends at the null entry, so the order must match
// the enums: "Box" is BOUND_BOX (0) through "None" as BOUND_NONE (6), and "No" through "Jump to
// Position" follow eRespawnAction.
const c8* const BoundingTypeNames[] = {"Box", "Sphere", "Cylinder", "Capsule", "Convex", "Mesh", "None", 0};
// Only the complex table is read and written in this file; its first two names equal the simple
// table.
const c8* const SoundMaterialComplexNames[] = {"Soft", "Hard", "Dirt", "Wood", "Metal", "Plastic", "Glass", 0};
const c8* const SoundMaterialSimpleNames[] = {"Soft", "Hard", 0};
const c8* const RespawnActionNames[] = {"No", "Deactivate", "Activate", "Respawn", "Jump to Position", 0};

namespace {
// What every physics object without a mesh node reports.
core::aabbox3df Box(-1, -1, -1, 1, 1, 1);
// One material shared by every physics object without a mesh node, returned by non-const
// reference, so a change made through one such object is seen by all of them.
video::SMaterial Material;

// isInt picks which accessor holds the value: ruleInt for the two trigger rules, ruleFloat for the
// rest.
struct RuleKeys {
    const char* action;
    const char* value;
    bool isInt;
};
// The reset rules in file order, with the value each rule carries.
const RuleKeys Rules[] = {
    {"ResetIfHeight", "ResetHeight", false},
    {"ResetIfDistFromSpawn", "DistanceFromSpawn", false},
    {"ResetIfDistFromPlayer", "DistanceFromPlayer", false},
    {"ResetIfAtRest", "SecondsAtRest", false},
    {"ResetIfOffscreen", "SecondsOffscreen", false},
    {"ResetIfTriggerCondMet", "TriggerID", true},
    {"ResetIfTriggerCondUnmet", "TriggerUnmetID", true},
};

// The action and value fields of rule i.
s32& ruleAction(PObjectRespawn& r, int i)
{
    // i must be 0 to 6 in Rules order; there is no bounds check. The pointer array is rebuilt on
    // each call and points into r.
    s32* actions[] = {&r.m_ifHeight,  &r.m_ifDistFromSpawn,  &r.m_ifDistFromPlayer,  &r.m_ifAtRest,
                      &r.m_ifOffscreen, &r.m_ifTriggerCondMet, &r.m_ifTriggerCondUnmet};
    return *actions[i];
}
// Null for the trigger rules 5 and 6; callers dereference it only when Rules[i].isInt is false.
f32* ruleFloat(PObjectRespawn& r, int i)
{
    f32* values[] = {&r.m_resetHeight, &r.m_distanceFromSpawn, &r.m_distanceFromPlayer, &r.m_secondsAtRest,
                     &r.m_secondsOffscreen, nullptr, nullptr};
    return values[i];
}
s32* ruleInt(PObjectRespawn& r, int i)
{
    // Rule 5 carries m_triggerID and rule 6 m_triggerUnmetID; every other index gives null.
    return i == 5 ? &r.m_triggerID : i == 6 ? &r.m_triggerUnmetID : nullptr;
}

using levelmath::hasFrames;
}

bool PObjectRespawn::anyRuleIs(s32 action) const
{
    // The cast only lets the non-const accessors be reused; nothing is written through self.
    PObjectRespawn& self = const_cast<PObjectRespawn&>(*this);
    // 7 is the number of entries in Rules.
    for (int i = 0; i < 7; ++i)
        if (ruleAction(self, i) == action)
            return true;
    return false;
}

// The three descriptors are owned here and deleted in the destructor; clone overwrites their
// contents, not the pointers.
PhysicsObject::PhysicsObject(scene::ISceneNode* parent, scene::ISceneManager* manager, s32 id)
    : TideSceneNode(parent, manager, id), m_bodyDesc(new PObjectBody), m_particle(new PObjectParticle),
      m_respawn(new PObjectRespawn)
{
    // Reset on every construction because the material is shared.
    Material.Wireframe = false;
    Material.Lighting = true;
}

PhysicsObject::~PhysicsObject()
{
    // The body is released before the mesh node leaves the shadow and depth passes and before the
    // descriptors are deleted.
    releaseBody();
    if (m_meshNode)
        leaveEffects(m_meshNode);
    // Textures stay with the driver: other objects may draw with them, and they go
    // when the mesh cache is emptied.
    delete m_bodyDesc;
    delete m_particle;
    delete m_respawn;
}

scene::ESCENE_NODE_TYPE PhysicsObject::getType() const { return PHYSICS_OBJECT_ID; }

const core::aabbox3df& PhysicsObject::getBoundingBox() const
{
    // Without a mesh node the shared unit box is reported.
    return m_meshNode ? m_meshNode->getBoundingBox() : Box;
}

video::SMaterial& PhysicsObject::getMaterial(u32 i)
{
    return m_meshNode ? m_meshNode->getMaterial(i) : Material;
}

// With no mesh node the count is 1, so index 0 reaches the shared Material.
u32 PhysicsObject::getMaterialCount() const { return m_meshNode ? m_meshNode->getMaterialCount() : 1; }

void PhysicsObject::serializeAttributes(io::IAttributes* out, io::SAttributeReadWriteOptions* options) const
{
    if (!out)
        return;
    TideSceneNode::serializeAttributes(out, options);
    const PObjectBody& b = *m_bodyDesc;
    out->addString("MeshFileName", m_meshFileName.c_str());
    triggerattr::writeEnum(out, "BoundType", b.m_boundType, BoundingTypeNames);
    // Only the keys that apply to the bound type are written: a cylinder writes Radius and Height
    // but not BoxExtents. Reading takes every key present, so absent ones keep their current
    // values.
    if (b.m_boundType == BOUND_BOX)
        out->addVector3d("BoxExtents", b.m_boxExtents);
    if (b.m_boundType == BOUND_SPHERE || b.m_boundType == BOUND_CYLINDER || b.m_boundType == BOUND_CAPSULE)
        out->addFloat("Radius", b.m_radius);
    if (b.m_boundType == BOUND_CYLINDER || b.m_boundType == BOUND_CAPSULE)
        out->addFloat("Height", b.m_height);
    if (b.m_boundType == BOUND_CONVEX || b.m_boundType == BOUND_MESH)
        out->addString("ColMeshFileName", m_colMeshFileName.c_str());
    // A BOUND_NONE object writes none of the body, sound or contact keys.
    if (b.m_boundType != BOUND_NONE) {
        out->addBool("IsStatic", b.m_isStatic);
        out->addFloat("Mass", b.m_mass);
        out->addFloat("Friction", b.m_friction);
        out->addFloat("Restitution", b.m_restitution);
        // Always the full table: a dynamic object may carry any material.
        triggerattr::writeEnum(out, "SoundMaterial", m_soundMaterial, SoundMaterialComplexNames);
        out->addString("SoundColEvent", m_soundColEvent.c_str());
        out->addBool("IsGold", m_isGold);
        out->addBool("IsGrabable", m_isGrabable);
        out->addBool("IsTripHazard", m_isTripHazard);
        out->addBool("DisappearOnPlayerCollide", m_disappearOnPlayerCollide);
        out->addInt("HierarchyLevel", m_hierarchyLevel);
        out->addFloat("SuspiciousAmount", m_suspiciousAmount);
    }
    PObjectRespawn& r = *m_respawn;
    // The action of each rule is always written; its value only when the action is not RESPAWN_NO.
    for (int i = 0; i < 7; ++i) {
        s32 action = ruleAction(r, i);
        triggerattr::writeEnum(out, Rules[i].action, action, RespawnActionNames);
        if (action == RESPAWN_NO)
            continue;
        if (Rules[i].isInt)
            out->addInt(Rules[i].value, *ruleInt(r, i));
        else
            out->addFloat(Rules[i].value, *ruleFloat(r, i));
    }
    out->addBool("ActiveAtStart", m_activeAtStart);
    // A set override is kept too: without it a saved game would respawn the
    // object where it stood when saved.
    if (r.anyRuleIs(RESPAWN_JUMP_TO_POSITION) || !levelmath::nearZero(m_respawnOverridePosition))
        out->addVector3d("RespawnOverridePosition", m_respawnOverridePosition);
    // The animation keys are written only when the mesh node has frames.
    if (hasFrames(m_meshNode)) {
        out->addFloat("AnimFPS", m_animFPS);
        out->addInt("StartFrame", m_startFrame);
        out->addInt("EndFrame", m_endFrame);
    }
    out->addBool("HasTransparency", m_hasTransparency);
    out->addBool("IsReflective", m_isReflective);
    out->addBool("CastShadow", m_castShadow);
    out->addBool("ReceiveShadow", m_receiveShadow);
    // Written only when set; on reading, an absent key leaves the current value.
    if (m_raysOnly)
        out->addBool("RaysOnly", m_raysOnly);
    out->addBool("EmitParticleOnDeath", m_particle->m_emitOnDeath);
    // The particle id and life time go out only when a death effect is enabled.
    if (m_particle->m_emitOnDeath) {
        out->addInt("ParticleObjectID", m_particle->m_particleObjectID);
        out->addFloat("ParticleLifeTime", m_particle->m_lifeTime);
    }
}

void PhysicsObject::deserializeAttributes(io::IAttributes* in, io::SAttributeReadWriteOptions* options)
{
    if (!in)
        return;
    TideSceneNode::deserializeAttributes(in, options);
    // Taken before the new name is read, so loadMesh can tell whether the mesh changed.
    const core::stringc previousMeshName = m_meshFileName;
    PObjectBody& b = *m_bodyDesc;

    // Each reader leaves v untouched when the key is absent, so defaults or values from an earlier
    // read survive.
    auto readString = [in](const char* key, core::stringc& v) {
        if (in->existsAttribute(key))
            v = in->getAttributeAsString(key);
    };
    auto readFloat = [in](const char* key, f32& v) {
        if (in->existsAttribute(key))
            v = in->getAttributeAsFloat(key);
    };
    auto readInt = [in](const char* key, s32& v) {
        if (in->existsAttribute(key))
            v = in->getAttributeAsInt(key);
    };
    auto readBool = [in](const char* key, bool& v) {
        if (in->existsAttribute(key))
            v = in->getAttributeAsBool(key);
    };
    // By the text of the value, so an enumeration written as a string reads too;
    // a name outside the table reads as -1.
    auto readEnum = [in](const char* key, const c8* const* names, s32& v) {
        if (in->existsAttribute(key))
            v = levelmath::enumFromAttribute(in, key, names);
    };

    readString("MeshFileName", m_meshFileName);
    readEnum("BoundType", BoundingTypeNames, b.m_boundType);
    readString("ColMeshFileName", m_colMeshFileName);
    readFloat("Radius", b.m_radius);
    readFloat("Height", b.m_height);
    if (in->existsAttribute("BoxExtents"))
        b.m_boxExtents = in->getAttributeAsVector3d("BoxExtents");
    readBool("IsStatic", b.m_isStatic);
    readBool("IsGrabable", m_isGrabable);
    readBool("IsTripHazard", m_isTripHazard);
    readFloat("SuspiciousAmount", m_suspiciousAmount);
    readBool("IsGold", m_isGold);
    readBool("DisappearOnPlayerCollide", m_disappearOnPlayerCollide);
    readFloat("Mass", b.m_mass);
    readFloat("Friction", b.m_friction);
    readFloat("Restitution", b.m_restitution);
    readEnum("SoundMaterial", SoundMaterialComplexNames, m_soundMaterial);
    readString("SoundColEvent", m_soundColEvent);
    // An event is made only for a non-empty name and an existing sound manager.
    if (!m_soundColEvent.empty() && game.m_soundManager)
        m_collisionSoundEvent = game.m_soundManager->initNewEvent(m_soundColEvent.c_str());
    readBool("ActiveAtStart", m_activeAtStart);
    if (in->existsAttribute("RespawnOverridePosition"))
        m_respawnOverridePosition = in->getAttributeAsVector3d("RespawnOverridePosition");
    PObjectRespawn& r = *m_respawn;
    for (int i = 0; i < 7; ++i) {
        // Both the action and the value key are read for every rule, whatever the action.
        readEnum(Rules[i].action, RespawnActionNames, ruleAction(r, i));
        if (Rules[i].isInt)
            readInt(Rules[i].value, *ruleInt(r, i));
        else
            readFloat(Rules[i].value, *ruleFloat(r, i));
    }
    readBool("HasTransparency", m_hasTransparency);
    readBool("IsReflective", m_isReflective);
    readBool("CastShadow", m_castShadow);
    readBool("ReceiveShadow", m_receiveShadow);
    readBool("RaysOnly", m_raysOnly);
    readInt("HierarchyLevel", m_hierarchyLevel);
    readBool("EmitParticleOnDeath", m_particle->m_emitOnDeath);
    readInt("ParticleObjectID", m_particle->m_particleObjectID);
    readFloat("ParticleLifeTime", m_particle->m_lifeTime);

    // The mesh comes before the body, and the body receives the bound type as read, which can be
    // -1 for a name outside the table.
    loadMesh(in, previousMeshName);
    createCollisionBody(b.m_boundType);
    // An object inactive at start gets m_isActive false while m_wasActive stays true, so the two
    // flags differ.
    if (!m_activeAtStart) {
        m_isActive = false;
        m_wasActive = true;
    }
}

void PhysicsObject::loadMesh(io::IAttributes* in, const core::stringc& previousMeshName)
{
    // An empty name keeps whatever mesh node exists.
    if (!m_meshFileName.empty()) {
        scene::IAnimatedMesh* mesh = SceneManager->getMesh(m_meshFileName.c_str());
        // A failed load or an unchanged name keeps the current node; only its frame range and
        // defaults are applied again below.
        if (mesh && m_meshFileName != previousMeshName) {
            if (m_meshNode) {
                leaveEffects(m_meshNode);
                // A later node at the same address must not be taken for ours.
                drawowner::unregisterChild(m_meshNode);
                // The old node is hidden and queued for deletion rather than deleted at once.
                m_meshNode->setVisible(false);
                SceneManager->addToDeletionQueue(m_meshNode);
            }
            // The new node is a child of this object at its origin with unit scale.
            m_meshNode = SceneManager->addAnimatedMeshSceneNode(mesh, this, -1, core::vector3df(0, 0, 0),
                                                                core::vector3df(0, 0, 0),
                                                                core::vector3df(1, 1, 1));
            if (m_meshNode)
                adoptDrawChild(m_meshNode);
        }
    }
    if (!m_meshNode)
        return;
    // The range is reset to the whole mesh before the keys override it: a 40-frame mesh with
    // neither StartFrame nor EndFrame loops 0 to 40.
    if (hasFrames(m_meshNode)) {
        m_startFrame = 0;
        m_endFrame = s32(m_meshNode->getMesh()->getFrameCount());
        if (in->existsAttribute("AnimFPS"))
            m_animFPS = in->getAttributeAsFloat("AnimFPS");
        if (in->existsAttribute("StartFrame"))
            m_startFrame = in->getAttributeAsInt("StartFrame");
        if (in->existsAttribute("EndFrame"))
            m_endFrame = in->getAttributeAsInt("EndFrame");
    }
    // Reached only with a non-null m_meshNode, which setMeshDefaults dereferences.
    setMeshDefaults();
}

void PhysicsObject::leaveEffects(scene::ISceneNode* node)
{
    EffectHandler* effects = game.m_effectHandler;
    // Without an effect handler there is nothing to leave.
    if (!effects)
        return;
    effects->removeShadowNode(node);
    effects->removeNodeFromDepthPass(node);
}

void PhysicsObject::setMeshDefaults()
{
    // Leaves the passes first, so the node is not registered twice when it is added again below.
    leaveEffects(m_meshNode);
    m_appliedHighlight = -1; // a new mesh node takes the colour afresh
    if (EffectHandler* effects = game.m_effectHandler) {
        // Receive and cast gives ESM_CAST_AND_RECEIVE, receive only ESM_RECEIVE_ONLY, cast only
        // ESM_CAST_ONLY, neither ESM_EXCLUDED.
        E_SHADOW_MODE mode = m_receiveShadow ? (m_castShadow ? ESM_CAST_AND_RECEIVE : ESM_RECEIVE_ONLY)
                                             : (m_castShadow ? ESM_CAST_ONLY : ESM_EXCLUDED);
        effects->addShadowToNode(m_meshNode, EFT_SAMPLES_4, mode);
        effects->addNodeToDepthPass(m_meshNode);
        if (m_isReflective) {
            // Reflection is a setting of the handler as a whole; its height is the top of this
            // mesh's box, so the last reflective object to get its defaults sets it.
            effects->m_reflectionEnabled = true;
            effects->m_reflectionHeight = m_meshNode->getBoundingBox().MaxEdge.Y;
        }
    }
    scene::IAnimatedMesh* mesh = m_meshNode->getMesh();
    if (hasFrames(m_meshNode))
        UpdateVertexWeights(mesh);
    // Rebuilt from "MeshFileName" on load, so never written.
    m_meshNode->setIsDebugObject(true);
    if (mesh)
        mesh->setHardwareMappingHint(scene::EHM_STATIC, scene::EBT_VERTEX_AND_INDEX);
    m_meshNode->setAutomaticCulling(scene::EAC_FRUSTUM_BOX);
    for (u32 i = 0; i < m_meshNode->getMaterialCount(); ++i)
        m_meshNode->getMaterial(i).FogEnable = false;
    // Uses the rate and range that loadMesh has just read.
    m_meshNode->setAnimationSpeed(m_animFPS);
    m_meshNode->setFrameLoop(m_startFrame, m_endFrame);
    m_meshNode->setTransitionTime(1.f);
}

void PhysicsObject::OnRegisterSceneNode()
{
    if (m_meshNode) {
        EffectHandler* effects = game.m_effectHandler;
        // Texture slot 3 carries the shadow map only while the object receives shadows and the
        // handler has them enabled; otherwise it is cleared to null on every registration.
        video::ITexture* shadowMap =
            (m_receiveShadow && effects && !effects->m_shadowsDisabled) ? effects->m_shadowMap : nullptr;
        for (u32 i = 0; i < m_meshNode->getMaterialCount(); ++i)
            m_meshNode->getMaterial(i).setTexture(3, shadowMap);
    }
    // A hidden object does not register itself or its children.
    if (IsVisible)
        ISceneNode::OnRegisterSceneNode();
}

void PhysicsObject::takeClonedMeshNode(PhysicsObject* clone) const
{
    if (!m_meshNode)
        return;
    // Relies on the cloned children coming before this call, with the mesh copy as the first
    // child; the type check leaves m_meshNode null otherwise.
    const core::list<scene::ISceneNode*>& children = clone->getChildren();
    if (!children.empty() && (*children.begin())->getType() == scene::ESNT_ANIMATED_MESH) {
        clone->m_meshNode = static_cast<scene::IAnimatedMeshSceneNode*>(*children.begin());
        clone->adoptDrawChild(clone->m_meshNode);
    }
}

scene::ISceneNode* PhysicsObject::clone(scene::ISceneNode* newParent, scene::ISceneManager* newManager)
{
    // A null parent or manager falls back to this object's own.
    if (!newParent)
        newParent = Parent;
    if (!newManager)
        newManager = SceneManager;
    PhysicsObject* node = new PhysicsObject(newParent, newManager, ID);
    node->cloneTideMembers(this, newManager);
    node->m_meshFileName = m_meshFileName;
    node->m_colMeshFileName = m_colMeshFileName;
    PObjectBody& b = *node->m_bodyDesc;
    b.m_boundType = m_bodyDesc->m_boundType;
    b.m_boxExtents = m_bodyDesc->m_boxExtents;
    b.m_height = m_bodyDesc->m_height;
    b.m_radius = m_bodyDesc->m_radius;
    b.m_mass = m_bodyDesc->m_mass;
    b.m_friction = m_bodyDesc->m_friction;
    b.m_restitution = m_bodyDesc->m_restitution;
    b.m_isStatic = m_bodyDesc->m_isStatic;
    node->m_isGrabable = m_isGrabable;
    node->m_isTripHazard = m_isTripHazard;
    node->m_suspiciousAmount = m_suspiciousAmount;
    node->m_hierarchyLevel = m_hierarchyLevel;
    *node->m_respawn = *m_respawn;
    node->m_respawn->m_restTime = 0.f;
    node->m_respawn->m_offscreenTime = 0.f;
    node->m_activeAtStart = m_activeAtStart;
    node->m_respawnOverridePosition = m_respawnOverridePosition;
    node->m_soundMaterial = m_soundMaterial;
    node->m_soundColEvent = m_soundColEvent;
    node->m_disappearOnPlayerCollide = m_disappearOnPlayerCollide;
    node->m_castShadow = m_castShadow;
    node->m_receiveShadow = m_receiveShadow;
    node->m_hasTransparency = m_hasTransparency;
    node->m_isReflective = m_isReflective;
    node->m_animFPS = m_animFPS;
    takeClonedMeshNode(node);
    // With a parent, the parent holds a reference, so the one from new is dropped; without a
    // parent the caller owns that reference.
    if (newParent)
        node->drop();
    return node;
}
