#include "physics/TideArms.h"

#include "levels/LevelManager.h"
#include "levels/NodeTypes.h"
#include "levels/PhysicsObject.h"
#include "physics/CameraManager.h"
#include "physics/Joints.h"
#include "physics/PhysicsManager.h"
#include "physics/TideBody.h"
#include "physics/TideLegs.h"
#include "render/EffectHandler.h"
#include "render/ShaderManager.h"
#include "render/ShaderPhong.h"
#include "shell/Game.h"
#include "shell/GamepadManager.h"
#include "shell/InputManager.h"
#include "shell/SoundManager.h"
#include "triggers/GuidanceTrigger.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <cstdio>

using namespace irr;
using core::vector3df;

const char* const TideArms::ShortMeshFile = "Content/Models/Tidelin/TidelinArm10.x";
const char* const TideArms::LongMeshFile = "Content/Models/Tidelin/TidelinArm15.x";
const char* const TideArms::TextureFile = "Content/Models/Tidelin/Tidelin.png";
const char* const TideArms::InkTextureFile = "Content/Models/House/Particles/inkParticle.png";

namespace {
const float SegmentDensity = 100.f;
const float ExtensionMass = 0.01f;
const NxVec3 UpAxis(0, 1, 0);
// Ray casts of the arms see static objects, dynamic objects and dynamic advanced objects.
const NxU32 ArmRayGroups = (1u << COLLISION_GROUP_STATIC) | (1u << COLLISION_GROUP_DYNAMIC) |
                           (1u << COLLISION_GROUP_DYNAMIC_ADVANCED);
// The mesh node follows this bone (culling and sorting only).
const u32 PlacementBone = 7;
const int MaxGrabJoints = 5;
const float GrabAttemptCost = 0.167f;
// The longest frame the steering acts on whole: two logic steps at full speed.
const float MaxSteeringStep = 1.f / 30.f;
// The longest pause between a slow hand's mouse reports.
const float SlowMouseGap = 0.25f;
// The share of the arm's length the steering lets the tip's middle go out to.
const float TipReach = 0.95f;

NxScene* currentScene()
{
    PhysicsManager* pm = game.m_physicsManager;
    return pm && pm->m_pScene && pm->m_pScene->isAlive() ? pm->m_pScene : nullptr;
}

s32 shader(eShader id, s32 fallback)
{
    return game.m_shaderManager ? game.m_shaderManager->getShader(id) : fallback;
}

void playSound(eSound id)
{
    if (game.m_soundManager)
        game.m_soundManager->playEvent(id);
}

bool gamepadDown(eGamepadButton button)
{
    return game.m_gamepadManager && game.m_gamepadManager->isButtonDown(button, PLAYER_ONE);
}

void setPosFrozen(NxActor* actor, bool frozen, NxU32 flags = NX_BF_FROZEN_POS)
{
    if (!actor)
        return;
    if (frozen)
        actor->raiseBodyFlag(NxBodyFlag(flags));
    else
        actor->clearBodyFlag(NxBodyFlag(flags));
}

bool isObjectNode(scene::ISceneNode* node)
{
    return node && (node->getType() == PHYSICS_OBJECT_ID || node->getType() == ADVANCED_PHYSICS_OBJECT_ID);
}

PhysicsObject* objectOf(scene::ISceneNode* node)
{
    return isObjectNode(node) ? dynamic_cast<PhysicsObject*>(node) : nullptr;
}

// Every shape of the actor: soft-body collision on or off, and the collision group.
void setShapes(NxActor* actor, bool softBodyCollision, NxCollisionGroup group)
{
    for (NxU32 s = 0; s < actor->getNbShapes(); ++s) {
        NxShape* shape = actor->getShapes()[s];
        shape->setFlag(NX_SF_SOFTBODY_DISABLE_COLLISION, !softBodyCollision);
        shape->setGroup(group);
    }
}

scene::IBoneSceneNode* bone(scene::IAnimatedMeshSceneNode* mesh, u32 i)
{
    return mesh && i < mesh->getJointCount() ? mesh->getJointNode(i) : nullptr;
}

NxVec3 absolutePosition(scene::IBoneSceneNode* b) { return b ? ToNxVec3(b->getAbsolutePosition()) : NxVec3(); }

// The engine's rotation of the bone's absolute matrix, each angle in 0..360.
vector3df absoluteRotation(scene::IBoneSceneNode* b)
{
    return b ? b->getAbsoluteTransformation().getRotationDegrees() : vector3df();
}

NxVec3 positionOf(NxActor* actor) { return actor ? actor->getGlobalPosition() : NxVec3(); }
}

TideArms::TideArms(TideBody* body, InputManager* input, const NxVec3& leftStart, const NxVec3& rightStart,
                   scene::ISceneNode* parent, scene::ISceneManager* sceneManager, s32 id)
    : TideSceneNode(parent, sceneManager, id)
{
    m_owner = body;
    m_body = body;
    m_inputManager = input;
    m_grabRequested = false;
    m_contactPoint = NxVec3(0, 0, 0);

    LoadArmMeshes(sceneManager);
    SetupArmMeshMaterials();
    if (m_rightLongMesh)
        m_rightLongMesh->setVisible(false);
    if (m_leftLongMesh)
        m_leftLongMesh->setVisible(false);
    SetupJointBoneMeshControl();

    m_shortSegmentCount = m_rightShortMesh ? int(m_rightShortMesh->getJointCount()) : 0;
    m_longSegmentCount = m_rightLongMesh ? int(m_rightLongMesh->getJointCount()) : 0;
    m_segmentCount = m_shortSegmentCount;
    m_chainJointCount = m_longSegmentCount;

    // The chains need the bone the mesh node follows, a tip two segments from the
    // end of the short chain, and a long chain that really is longer.
    bool usable = m_leftShortMesh && m_leftLongMesh && m_shortSegmentCount >= 3 &&
                  m_longSegmentCount > m_shortSegmentCount && m_longSegmentCount > int(PlacementBone) &&
                  m_shortSegmentCount > int(PlacementBone) && currentScene() && torso();
    if (!usable) {
        std::printf("Player arms: the arm meshes \"%s\" and \"%s\" are missing or unusable\n", ShortMeshFile,
                    LongMeshFile);
        setIsDebugObject(true);
        return;
    }
    createArms(leftStart, rightStart, 0.75f);
    if (!m_tipActor)
        return;

    m_guideTrigger = new GuidanceTrigger(ToVector3df(m_tipActor->getGlobalPosition()), nullptr, sceneManager, -555);
    createParticleEmitter();
    setIsDebugObject(true);
    m_rumbleWindow = 0.5f;
}

TideArms::~TideArms()
{
    for (scene::IAnimatedMeshSceneNode* node : meshNodes())
        if (game.m_effectHandler)
            game.m_effectHandler->removeShadowNode(node);
    ReleaseArmPhysicsActors();
    NullifyContainers();
    // The nodes stay in the scene graph (the level's clear removes them); ours were extra references.
    for (scene::IAnimatedMeshSceneNode* node : meshNodes())
        node->drop();
    if (m_inkNode)
        m_inkNode->drop();
    if (m_inkMovingEmitter)
        m_inkMovingEmitter->drop();
    if (m_inkRestingEmitter)
        m_inkRestingEmitter->drop();
}

scene::ESCENE_NODE_TYPE TideArms::getType() const { return PLAYER_ARMS_ID; }

void TideArms::OnRegisterSceneNode() { registerPlayerNode(this, SceneManager); }

NxActor* TideArms::torso() const { return m_owner ? m_owner->m_torsoActor : nullptr; }

std::vector<scene::IAnimatedMeshSceneNode*> TideArms::meshNodes() const
{
    std::vector<scene::IAnimatedMeshSceneNode*> out;
    // Registration order: right short, left short, right long, left long.
    for (scene::IAnimatedMeshSceneNode* node : {m_rightShortMesh, m_leftShortMesh, m_rightLongMesh, m_leftLongMesh})
        if (node)
            out.push_back(node);
    return out;
}

// ---------------------------------------------------------------- construction

void TideArms::LoadArmMeshes(scene::ISceneManager* sceneManager)
{
    if (!sceneManager)
        return;
    // A missing file is logged by the engine; the arms are then not built.
    scene::IAnimatedMesh* shortMesh = sceneManager->getMesh(ShortMeshFile);
    scene::IAnimatedMesh* longMesh = sceneManager->getMesh(LongMeshFile);
    if (!shortMesh || !longMesh)
        return;
    scene::ISceneNode* root = sceneManager->getRootSceneNode();
    auto add = [&](scene::IAnimatedMesh* mesh) {
        scene::IAnimatedMeshSceneNode* node = sceneManager->addAnimatedMeshSceneNode(mesh, root, -1);
        if (node) {
            node->grab();
            // Drawn on behalf of the arms, so the shaders see the arms' grab state.
            adoptDrawChild(node);
        }
        return node;
    };
    m_rightShortMesh = add(shortMesh);
    m_leftShortMesh = add(shortMesh);
    m_rightLongMesh = add(longMesh);
    m_leftLongMesh = add(longMesh);
}

void TideArms::SetupArmMeshMaterials()
{
    video::ITexture* texture = nullptr;
    if (SceneManager && SceneManager->getVideoDriver())
        texture = SceneManager->getVideoDriver()->getTexture(TextureFile);
    bool endLevel = game.m_levelManager &&
                    LevelManager::sameLevelName(game.m_levelManager->m_currentLevel, LevelManager::EndLevel);
    const s32 phong = shader(SHADER_PHONG, video::EMT_SOLID);
    // In arms mode the left arm fades with the body; the steered right arm stays opaque.
    const s32 leftLong = endLevel ? phong : shader(SHADER_PHONG_PLAYER_ALPHA, video::EMT_TRANSPARENT_ADD_COLOR);
    const struct {
        scene::IAnimatedMeshSceneNode* node;
        s32 type;
    } setups[] = {{m_leftShortMesh, phong}, {m_rightShortMesh, phong}, {m_rightLongMesh, phong},
                  {m_leftLongMesh, leftLong}};
    for (const auto& s : setups) {
        if (!s.node)
            continue;
        for (u32 i = 0; i < s.node->getMaterialCount(); ++i) {
            s.node->getMaterial(i).MaterialType = video::E_MATERIAL_TYPE(s.type);
            s.node->getMaterial(i).setTexture(0, texture);
        }
        s.node->setAutomaticCulling(scene::EAC_OFF);
    }
    if (game.m_effectHandler)
        for (scene::IAnimatedMeshSceneNode* node : meshNodes())
            game.m_effectHandler->addShadowToNode(node, EFT_SAMPLES_4, ESM_CAST_AND_RECEIVE);
}

void TideArms::SetupJointBoneMeshControl()
{
    for (scene::IAnimatedMeshSceneNode* node : meshNodes()) {
        node->setJointMode(scene::EJUOR_CONTROL);
        node->setRenderFromIdentity(true);
        node->setIsDebugObject(true);
    }
}

void TideArms::createArms(const NxVec3& leftStart, const NxVec3& rightStart, float factor)
{
    InitializeArmSegmentJointContainers();
    PrepareLimbsForCurrentBodyPositions(rightStart, leftStart, factor);
    const float radius = 0.5f * m_segmentLength;
    if (!(radius > 0.f)) {
        std::printf("Player arms: the arm mesh \"%s\" has no length between its bones\n", ShortMeshFile);
        return;
    }

    for (int i = 0; i < m_shortSegmentCount; ++i) {
        scene::IBoneSceneNode* bl = bone(m_leftShortMesh, u32(i));
        scene::IBoneSceneNode* br = bone(m_rightShortMesh, u32(i));
        for (scene::IBoneSceneNode* b : {bl, br}) {
            b->setSkinningSpace(scene::EBSS_GLOBAL);
            b->updateAbsolutePosition();
        }
        NxVec3 pl = absolutePosition(bl), pr = absolutePosition(br);
        m_leftSegments[i] = createSegment(pl, PhysicsManager::EulerToQuaternion(absoluteRotation(bl)),
                                          COLLISION_GROUP_LEFT_ARM);
        m_rightSegments[i] = createSegment(pr, PhysicsManager::EulerToQuaternion(absoluteRotation(br)),
                                           COLLISION_GROUP_RIGHT_ARM);
        for (NxActor* a : {m_leftSegments[i], m_rightSegments[i]})
            if (a)
                a->setMass(0.3f * radius);
        if (i == 0) {
            m_leftJoints[0] = CreateClothSphericalJoint(torso(), m_leftSegments[0], pl, NxVec3(-1, 0, 0));
            m_rightJoints[0] = CreateClothSphericalJoint(torso(), m_rightSegments[0], pr, NxVec3(1, 0, 0));
        } else {
            m_leftJoints[i] = CreateClothSphericalJoint(m_leftSegments[i - 1], m_leftSegments[i], pl, UpAxis);
            m_rightJoints[i] = CreateClothSphericalJoint(m_rightSegments[i - 1], m_rightSegments[i], pr, UpAxis);
        }
    }
    extendArms();

    for (int i = m_shortSegmentCount; i < m_longSegmentCount; ++i)
        for (NxActor* a : {m_leftSegments[i], m_rightSegments[i]}) {
            if (!a)
                continue;
            a->raiseActorFlag(NX_AF_DISABLE_COLLISION);
            for (NxU32 s = 0; s < a->getNbShapes(); ++s)
                a->getShapes()[s]->setFlag(NX_SF_SOFTBODY_DISABLE_COLLISION, true);
            a->setMass(ExtensionMass);
        }
    m_tipActor = m_rightSegments[m_longSegmentCount - 2];
    m_reach = 0.f;
    for (int i = 1; i <= m_longSegmentCount - 2; ++i)
        m_reach += (positionOf(m_rightSegments[i]) - positionOf(m_rightSegments[i - 1])).magnitude();
}

void TideArms::InitializeArmSegmentJointContainers()
{
    m_leftSegments.assign(size_t(m_longSegmentCount), nullptr);
    m_rightSegments.assign(size_t(m_longSegmentCount), nullptr);
    m_leftJoints.assign(size_t(m_longSegmentCount), nullptr);
    m_rightJoints.assign(size_t(m_longSegmentCount), nullptr);
    m_grabJoints.clear();
    m_contactSegments.clear();
    for (int i = 0; i < m_longSegmentCount; ++i)
        for (scene::IAnimatedMeshSceneNode* mesh : {m_leftLongMesh, m_rightLongMesh})
            if (scene::IBoneSceneNode* b = bone(mesh, u32(i)))
                b->setSkinningSpace(scene::EBSS_GLOBAL);
}

void TideArms::PrepareLimbsForCurrentBodyPositions(const NxVec3& rightStart, const NxVec3& leftStart, float factor)
{
    m_rightShortMesh->setPosition(ToVector3df(rightStart));
    m_leftShortMesh->setPosition(ToVector3df(leftStart));
    m_rightShortMesh->updateAbsolutePosition();
    m_leftShortMesh->updateAbsolutePosition();
    scene::IBoneSceneNode* a = bone(m_rightShortMesh, u32(m_shortSegmentCount - 2));
    scene::IBoneSceneNode* b = bone(m_rightShortMesh, u32(m_shortSegmentCount - 3));
    a->updateAbsolutePosition();
    b->updateAbsolutePosition();
    m_segmentLength = factor * a->getAbsolutePosition().getDistanceFrom(b->getAbsolutePosition());
}

NxActor* TideArms::createSegment(const NxVec3& position, const NxQuat& orientation, u16 collisionGroup)
{
    const float radius = 0.5f * m_segmentLength;
    NxActor* a = CreateCapsule(position, 0.75f * radius, radius, SegmentDensity);
    if (!a)
        return nullptr;
    a->setGlobalOrientationQuat(orientation);
    a->setLinearDamping(1.f);
    a->setSolverIterationCount(11);
    a->userData = static_cast<scene::ISceneNode*>(this);
    for (NxU32 s = 0; s < a->getNbShapes(); ++s) {
        a->getShapes()[s]->setFlag(NX_SF_SOFTBODY_DISABLE_COLLISION, true);
        a->getShapes()[s]->setGroup(collisionGroup);
    }
    return a;
}

void TideArms::extendArms()
{
    const int last = m_shortSegmentCount - 1;
    std::vector<NxActor*>* chains[2] = {&m_leftSegments, &m_rightSegments};
    std::vector<NxJoint*>* joints[2] = {&m_leftJoints, &m_rightJoints};
    NxVec3 p[2], step[2];
    NxQuat orientation[2];
    for (int arm = 0; arm < 2; ++arm) {
        std::vector<NxActor*>& c = *chains[arm];
        p[arm] = positionOf(c[last]);
        step[arm] = positionOf(c[last]) - positionOf(c[last - 1]);
        orientation[arm] = c[last] ? c[last]->getGlobalOrientationQuat() : NxQuat();
    }
    for (int i = m_shortSegmentCount; i < m_longSegmentCount; ++i) {
        for (scene::IAnimatedMeshSceneNode* mesh : {m_leftLongMesh, m_rightLongMesh})
            if (scene::IBoneSceneNode* b = bone(mesh, u32(i)))
                b->updateAbsolutePosition();
        for (int arm = 0; arm < 2; ++arm) {
            bool right = arm == 1;
            NxActor* a = createSegment(p[arm], orientation[arm],
                                       right ? COLLISION_GROUP_RIGHT_ARM : COLLISION_GROUP_LEFT_ARM);
            if (a && right)
                a->setGroup(ACTOR_GROUP_ARM_EXTENSION);
            (*chains[arm])[i] = a;
            (*joints[arm])[i] = CreateClothSphericalJoint((*chains[arm])[i - 1], a, p[arm], UpAxis);
            p[arm] += step[arm];
        }
    }
}

void TideArms::createParticleEmitter()
{
    if (!SceneManager)
        return;
    m_inkNode = SceneManager->addParticleSystemSceneNode(false, SceneManager->getRootSceneNode(), -1);
    if (!m_inkNode)
        return;
    m_inkNode->grab();
    video::ITexture* ink = SceneManager->getVideoDriver() ? SceneManager->getVideoDriver()->getTexture(InkTextureFile)
                                                          : nullptr;
    const s32 type = game.m_shaderManager ? game.m_shaderManager->getParticleShader(PARTICLE_ALPHA_BLEND)
                                          : s32(video::EMT_TRANSPARENT_VERTEX_ALPHA);
    for (u32 i = 0; i < m_inkNode->getMaterialCount(); ++i) {
        video::SMaterial& m = m_inkNode->getMaterial(i);
        m.Lighting = false;
        m.ZWriteEnable = false;
        m.setTexture(0, ink);
        m.MaterialType = video::E_MATERIAL_TYPE(type);
    }
    m_inkNode->setIsDebugObject(true);

    scene::IParticleAffector* fade = m_inkNode->createFadeOutParticleAffector(video::SColor(0, 0, 0, 0), 100);
    m_inkNode->addAffector(fade);
    fade->drop();
    scene::IParticleAffector* gravity = m_inkNode->createGravityAffector(vector3df(0, -0.005f, 0), 1000);
    m_inkNode->addAffector(gravity);
    gravity->drop();

    const video::SColor white(255, 255, 255, 255);
    m_inkRestingEmitter = m_inkNode->createPointEmitter(vector3df(0, -0.0007f, 0), 5, 10, white, white, 400, 500,
                                                        60, core::dimension2df(0.1f, 0.1f),
                                                        core::dimension2df(0.25f, 0.25f));
    m_inkMovingEmitter = m_inkNode->createPointEmitter(vector3df(0, -0.0002f, 0), 50, 100, white, white, 200, 275, 0,
                                                       core::dimension2df(0.1f, 0.1f),
                                                       core::dimension2df(0.15f, 0.15f));
    m_inkNode->setEmitter(m_inkMovingEmitter);
    m_inkNode->setPosition(ToVector3df(positionOf(m_rightSegments[m_segmentCount - 1])));
    m_inkNode->setAutomaticCulling(scene::EAC_FRUSTUM_BOX);
    m_inkNode->setVisible(false);
}

// ---------------------------------------------------------------- per step

void TideArms::update(float dt)
{
    if (!isBuilt())
        return;
    if (m_active)
        handlePlayerInput(dt);
    holdLevel(dt);
    updateParticleNode(m_inkActor);
    m_tipPosition = m_tipActor->getGlobalPosition();
    armGraphicalRotation();
    if (m_guideTrigger)
        m_guideTrigger->updatePosition(m_tipPosition);
}

void TideArms::armGraphicalRotation()
{
    scene::IAnimatedMeshSceneNode* right = m_active ? m_rightLongMesh : m_rightShortMesh;
    scene::IAnimatedMeshSceneNode* left = m_active ? m_leftLongMesh : m_leftShortMesh;
    const struct {
        scene::IAnimatedMeshSceneNode* mesh;
        std::vector<NxActor*>* segments;
    } arms[] = {{right, &m_rightSegments}, {left, &m_leftSegments}};
    for (const auto& arm : arms) {
        for (int i = 0; i < m_segmentCount; ++i) {
            scene::IBoneSceneNode* b = bone(arm.mesh, u32(i));
            NxActor* segment = (*arm.segments)[size_t(i)];
            if (!b || !segment)
                continue;
            b->setPosition(ToVector3df(segment->getGlobalPosition()));
            b->setRotation(PhysicsManager::QuaternionToEuler(segment->getGlobalOrientationQuat()));
        }
        if (scene::IBoneSceneNode* b = bone(arm.mesh, PlacementBone))
            arm.mesh->setPosition(b->getPosition());
    }
}

void TideArms::updateParticleNode(NxActor* actor)
{
    if (!m_inkNode || !m_inkNode->isVisible() || !actor)
        return;
    NxVec3 p = actor->getGlobalPosition();
    NxVec3 d = p - m_inkLastPosition;
    float q = d.magnitudeSquared();
    if (q >= 0.008f) {
        if (m_inkNode->getEmitter() == m_inkRestingEmitter)
            m_inkNode->setEmitter(m_inkMovingEmitter);
        d.normalize();
        float h = 0.5f * q;
        vector3df dir(core::clamp(d.x * h, -0.0055f, 0.0055f), core::clamp(d.y * h - 0.0007f, -0.0055f, 0.0055f),
                      core::clamp(d.z * h, -0.0055f, 0.0055f));
        m_inkMovingEmitter->setDirection(dir);
    } else if (m_inkNode->getEmitter() == m_inkMovingEmitter) {
        m_inkNode->setEmitter(m_inkRestingEmitter);
    }
    NxVec3 toward;
    if (m_touchedActor) {
        toward = m_touchedActor->getGlobalPosition() - p;
        toward.normalize();
    }
    m_inkNode->setPosition(ToVector3df(p + toward * 0.15f));
    m_inkLastPosition = p;
}

// ---------------------------------------------------------------- mode switch

void TideArms::setActive(bool on)
{
    if (!isBuilt()) {
        m_active = on;
        return;
    }
    if (on) {
        CameraManager* camera = m_owner ? m_owner->getCameraManager() : nullptr;
        vector3df f = camera ? camera->getCurrentForwardTarget() : vector3df(0, 0, 1);
        // A camera turned round to look away from where the hand is (behind
        // the body's back) looks where the arm cannot reach: the hand hung
        // behind, the view turned on it as it moved and the mouse pushed it
        // toward the player. With the hand more than a third of a turn away
        // from the view, it works the way it reaches from the body instead,
        // and the view turns there. The feet tell no heading to go by: their
        // line reads half a turn off after many a step.
        if (camera && torso() && m_segmentCount > 0) {
            // Still the short arm: its end is where the hand is.
            NxVec3 reach = positionOf(m_rightSegments[size_t(m_segmentCount - 1)]) - torso()->getGlobalPosition();
            reach.y = 0.f;
            // Mirrored in x, as the camera keeps it.
            vector3df out(-reach.x, 0, reach.z), looking(f.X, 0, f.Z);
            if (out.getLength() > 0.5f && looking.getLengthSQ() > 1e-4f &&
                out.normalize().dotProduct(looking.normalize()) < -0.5f) {
                f = out;
                camera->m_forward = f;
                camera->m_manualTurn = true;
            }
        }
        // The camera keeps its forward with x mirrored.
        m_forward = NxVec3(-f.X, f.Y, f.Z);
        m_side = NxVec3(-m_forward.z, 0, m_forward.x);
        setPosFrozen(torso(), true, NX_BF_FROZEN_POS_Y);
        createBiggerArm();
        m_stillSeconds = 1e9f;
        m_motionAtStop.clear();
        m_heldAtStop = {};
        m_active = true;
    } else {
        // Resting froze the hand's last segments, the hidden extension among them.
        for (NxActor* a : m_rightSegments)
            if (a)
                a->clearBodyFlag(NX_BF_FROZEN);
        if (NxActor* t = torso())
            t->clearBodyFlag(NX_BF_FROZEN);
        clearGrabTargetSheens();
        if (m_active)
            createSmallerArm();
        m_active = false;
    }
}

void TideArms::createBiggerArm()
{
    const float y0 = positionOf(m_rightSegments[0]).y;
    for (int i = m_segmentCount; i < m_longSegmentCount; ++i)
        if (NxActor* a = m_rightSegments[i])
            a->addForce(NxVec3(0, core::clamp(y0 - a->getGlobalPosition().y, -0.5f, 1.f), 0), NX_IMPULSE);
    m_tipPosition = m_tipActor->getGlobalPosition();
    m_rightLongMesh->setVisible(true);
    m_leftLongMesh->setVisible(true);
    m_rightShortMesh->setVisible(false);
    m_leftShortMesh->setVisible(false);

    // The quotient is 0 while the short chain is shorter: the mass comes from the density.
    const float k = float(m_shortSegmentCount / m_longSegmentCount) * 0.05f * m_segmentLength;
    for (int i = m_shortSegmentCount; i < m_longSegmentCount; ++i)
        for (NxActor* a : {m_leftSegments[i], m_rightSegments[i]})
            if (a)
                a->updateMassFromShapes(SegmentDensity, k);
    // The last extension segment stays without collision.
    for (int i = m_shortSegmentCount; i < m_longSegmentCount - 1; ++i)
        for (NxActor* a : {m_leftSegments[i], m_rightSegments[i]})
            if (a) {
                a->clearActorFlag(NX_AF_DISABLE_COLLISION);
                a->updateMassFromShapes(SegmentDensity, k);
            }

    if (m_touchedActor) {
        NxVec3 shift = m_tipActor->getGlobalPosition() - positionOf(m_rightSegments[m_shortSegmentCount - 2]);
        m_touchedActor->setGlobalPosition(m_touchedActor->getGlobalPosition() + shift);
        m_inkActor = m_tipActor;
    }
    remakeGrabJoints(m_longSegmentCount - 2);
    m_segmentCount = m_longSegmentCount;
}

void TideArms::createSmallerArm()
{
    m_rightLongMesh->setVisible(false);
    m_leftLongMesh->setVisible(false);
    m_rightShortMesh->setVisible(true);
    m_leftShortMesh->setVisible(true);
    for (int i = m_shortSegmentCount; i < m_longSegmentCount; ++i)
        for (NxActor* a : {m_leftSegments[i], m_rightSegments[i]})
            if (a) {
                a->updateMassFromShapes(SegmentDensity, 0.15f * m_segmentLength);
                a->raiseActorFlag(NX_AF_DISABLE_COLLISION);
                a->setMass(ExtensionMass);
            }
    m_segmentCount = m_shortSegmentCount;
    if (m_touchedActor) {
        NxVec3 shift = positionOf(m_rightSegments[m_shortSegmentCount - 2]) - m_tipActor->getGlobalPosition();
        m_touchedActor->setGlobalPosition(m_touchedActor->getGlobalPosition() + shift);
        m_inkActor = m_rightSegments[m_shortSegmentCount - 2];
    }
    remakeGrabJoints(m_shortSegmentCount - 1);
}

void TideArms::remakeGrabJoints(int lastSegment)
{
    NxScene* scene = currentScene();
    const size_t old = m_grabJoints.size();
    for (size_t j = 0; j < old; ++j) {
        int index = lastSegment - int(j);
        NxActor* segment = index >= 0 ? m_rightSegments[size_t(index)] : nullptr;
        if (segment && m_touchedActor)
            if (NxJoint* joint = CreateGrabSphericalJoint(segment, m_touchedActor, segment->getGlobalPosition(), UpAxis))
                m_grabJoints.push_back(joint);
        // The old joint goes even when no new one could be made.
        if (scene && m_grabJoints[j])
            scene->releaseJoint(*m_grabJoints[j]);
    }
    m_grabJoints.erase(m_grabJoints.begin(), m_grabJoints.begin() + long(old));
}

// ---------------------------------------------------------------- queries

NxVec3 TideArms::getRightArmTipPosition() { return positionOf(m_tipActor); }

NxVec3 TideArms::getRightArmStartPosition()
{
    return m_rightSegments.empty() ? NxVec3() : positionOf(m_rightSegments[0]);
}

NxVec3 TideArms::getRightArmSegmentPosition(int i)
{
    return i >= 0 && size_t(i) < m_rightSegments.size() ? positionOf(m_rightSegments[size_t(i)]) : NxVec3();
}

void TideArms::setCanGrab(bool allowed)
{
    m_canGrab = allowed;
    // A request under way ends too: no more pull, grab or grabbing shade. A held object stays held.
    m_grabRequested = false;
}

NxActor* TideArms::getRightArmTarget() { return m_target ? m_target->m_actor : nullptr; }

NxActor* TideArms::getHeldActor()
{
    return m_touchedActor && !m_grabJoints.empty() && m_touchedActor->isAlive() ? m_touchedActor : nullptr;
}

void TideArms::forceReleaseRightArm()
{
    if (m_touchedActor)
        releaseRightArm();
}

// ---------------------------------------------------------------- steering

namespace {
// The steering's top speed on each axis, also for the pull onto a target.
const NxVec3 SteeringTop(11.5f, 20.5f, 11.5f);

void capSteering(NxVec3& v)
{
    v.x = core::clamp(v.x, -SteeringTop.x, SteeringTop.x);
    v.y = core::clamp(v.y, -SteeringTop.y, SteeringTop.y);
    v.z = core::clamp(v.z, -SteeringTop.z, SteeringTop.z);
}
} // namespace

NxVec3 TideArms::limitPull(const NxVec3& pull, const NxVec3& moving)
{
    auto axis = [](float p, float base, float top) {
        return p > 0.f ? std::min(p, std::max(0.f, top - base)) : std::max(p, std::min(0.f, -top - base));
    };
    return NxVec3(axis(pull.x, moving.x, SteeringTop.x), axis(pull.y, moving.y, SteeringTop.y),
                  axis(pull.z, moving.z, SteeringTop.z));
}

void TideArms::handlePlayerInput(float dt)
{
    // The pull and the steering re-aim once a frame: on a slow frame they
    // would push the hand for the whole frame past the object and throw the
    // body about.
    dt = std::min(dt, MaxSteeringStep);
    NxActor* tip = m_tipActor;
    NxVec3 tipStart = tip->getGlobalPosition();
    const float k = 10.f * dt;
    NxVec3 displacement, velocity;
    mouseControlVelocity(displacement, velocity, k);

    HandleGrabbingInput();
    if (m_grabRequested)
        grabRightArm();

    const bool grabbing = m_inputManager && m_inputManager->isGrabbing();
    if (velocity.isZero() && !grabbing && !gamepadDown(BUTTON_GRAB)) {
        if (m_stillSeconds == 0.f)
            keepMotionAtStop();
        m_stillSeconds += dt;
        // At rest the hand and the body hold still instead of sagging.
        setPosFrozen(m_rightSegments[m_segmentCount - 2], true);
        setPosFrozen(m_rightSegments[m_segmentCount - 1], true);
        setPosFrozen(torso(), true);
        return;
    }
    // A mouse moved slowly reports motion in some frames only. The hand holds
    // still between them, but each move started it from rest again, so a slow
    // lift raised a held thing by next to nothing: after a stop as short as
    // the gaps of a slow hand, a move on the same way goes on from where it
    // stopped (one another way starts afresh, as before).
    bool resumed = m_stillSeconds > 0.f && m_stillSeconds <= SlowMouseGap;
    m_stillSeconds = 0.f;
    if (resumed) {
        NxVec3 was(0, 0, 0);
        for (const auto& kept : m_motionAtStop)
            if (kept.first == tip)
                was = kept.second;
        resumed = velocity.dot(was) > 0.7f * velocity.magnitude() * was.magnitude();
    }
    const NxVec3 steering = velocity;
    if (m_searchTargets)
        interpretPlayerInput(displacement, velocity, dt);
    const bool pulled = m_searchTargets && m_grabRequested && m_target;
    const float c = velocity.y > 0.f ? 4.f : 2.f;
    setPosFrozen(torso(), false);
    adjustTipMovementRightArm(velocity, tipStart, tip, displacement.z);
    if (resumed) {
        for (const auto& kept : m_motionAtStop)
            kept.first->setLinearVelocity(kept.second);
        // What the hand held then, only while it still holds it.
        if (m_heldAtStop.first && m_heldAtStop.first == m_touchedActor && !m_grabJoints.empty())
            m_touchedActor->setLinearVelocity(m_heldAtStop.second);
    }
    // The torso feels the whole push, also what the arm cannot reach: it leans after the hand.
    const NxVec3 push = velocity + c * m_forward;
    keepTipWithinReach(velocity);
    if (pulled) {
        // The pull adds up frame by frame: unchecked, a glow two units off sent
        // the hand at thirty units a second into the stairs behind the slipper,
        // and the arm tore apart. It carries the hand no faster than steering;
        // only the pull is held back, and it never brakes a hand that is
        // already faster.
        const NxVec3 now = tip->getLinearVelocity();
        NxVec3 steered = steering;
        if (velocity.y == 0.f)
            steered.y = 0.f; // the height is kept
        velocity = steered + limitPull(velocity - steered, now + steered);
    }
    tip->addForce(velocity, NX_SMOOTH_VELOCITY_CHANGE, true);
    // The player's own lift, not the tilt of the steering frame.
    const float lift = gamepadDown(BUTTON_ARM_LIFT) ? displacement.z : displacement.y;
    // A pull that rises carries the hand's weight as a lift does: on its own
    // it could not raise it, and a hand come up against the fruit bowl's rim
    // beside the bananas stayed there, glowing, while the button was held.
    if ((lift > 0.f || pulled) && velocity.y > 0.f)
        carryHandWeight();
    if (lift > 0.f && velocity.y > 0.f) {
        // The arm rises with the hand, more toward the hand: driven at its end
        // only, an arm folded up under the shoulder took the push and a slow
        // lift stalled there at the body's middle.
        const int n = m_segmentCount - 1;
        for (int i = 1; i < n; ++i)
            if (NxActor* a = m_rightSegments[size_t(i)])
                a->addForce(NxVec3(0, velocity.y * float(i) / float(n), 0), NX_SMOOTH_VELOCITY_CHANGE, true);
    }
    if (NxActor* t = torso())
        t->addForceAtLocalPos(push, NxVec3(0, 5, 0), NX_FORCE, true);
    tip->setAngularVelocity(NxVec3(0, 0, 0));
}

void TideArms::keepMotionAtStop()
{
    m_motionAtStop.clear();
    std::vector<NxActor*> moving(m_rightSegments.begin(), m_rightSegments.end());
    moving.push_back(torso());
    for (NxActor* a : moving)
        if (a && a->isDynamic())
            m_motionAtStop.emplace_back(a, a->getLinearVelocity());
    const bool holding = m_touchedActor && !m_grabJoints.empty() && m_touchedActor->isAlive();
    m_heldAtStop = {holding ? m_touchedActor : nullptr, holding ? m_touchedActor->getLinearVelocity() : NxVec3(0, 0, 0)};
}

void TideArms::mouseControlVelocity(NxVec3& displacement, NxVec3& velocity, const float& k)
{
    vector3df d = m_inputManager ? m_inputManager->getArmDisplacement() : vector3df();
    displacement = NxVec3(d.X, d.Y, d.Z);
    if (GamepadManager* pad = game.m_gamepadManager) {
        displacement.x += -30.f * pad->getStickValue(STICK_RIGHT_X, PLAYER_ONE);
        displacement.y += -30.f * pad->getTriggerValue(TRIGGER_RIGHT, PLAYER_ONE);
        displacement.z += 30.f * pad->getStickValue(STICK_RIGHT_Y, PLAYER_ONE);
    }
    if (displacement.isZero())
        return;
    const float lift = gamepadDown(BUTTON_ARM_LIFT) ? displacement.z : displacement.y;
    NxVec3 u = displacement.z * m_forward + displacement.x * m_side + NxVec3(0, lift, 0);
    velocity = velocity + k * (velocity + u);
    capSteering(velocity);
}

void TideArms::adjustTipMovementRightArm(NxVec3& velocity, NxVec3& tipStart, NxActor* tip, float)
{
    if (std::fabs(velocity.y) >= 1e-10f) {
        setPosFrozen(m_rightSegments[m_longSegmentCount - 2], false);
        setPosFrozen(m_rightSegments[m_longSegmentCount - 1], false);
        return;
    }
    setPosFrozen(torso(), false, NX_BF_FROZEN_POS_X | NX_BF_FROZEN_POS_Z);
    velocity.y = 0.f;
    const NxVec3 h = 0.5f * m_forward;
    const float r = 0.5f * m_segmentLength;
    NxVec3 impulse;
    for (int n = m_segmentCount - 1; n >= m_segmentCount - 3; --n) {
        NxActor* segment = m_rightSegments[size_t(n)];
        NxVec3 above = tipStart + NxVec3(0, r, 0), below = tipStart + NxVec3(0, -r, 0);
        const bool obstacle = m_forward.dot(velocity) > 0.f && rayCastTipToTarget(above, above + h, NX_STATIC_SHAPES) &&
                              rayCastTipToTarget(below, below + h, NX_STATIC_SHAPES);
        if (!obstacle) {
            for (int s : {m_segmentCount - 2, m_segmentCount - 1}) {
                setPosFrozen(m_rightSegments[size_t(s)], true, NX_BF_FROZEN_POS_Y);
                setPosFrozen(m_rightSegments[size_t(s)], false, NX_BF_FROZEN_POS_X | NX_BF_FROZEN_POS_Z);
            }
            setPosFrozen(torso(), true, NX_BF_FROZEN_POS_Y);
            // Horizontal motion keeps the height the tip had at the end of the last update.
            tip->setGlobalPosition(NxVec3(tipStart.x, m_tipPosition.y, tipStart.z));
            continue;
        }
        setPosFrozen(segment, false);
        bool found = false;
        for (int j = 1; j <= 19 && !found; ++j) {
            const float lift = 0.05f * j;
            NxVec3 p = positionOf(segment);
            const struct {
                float dy;
                bool up;
            } probes[] = {{r + lift, true}, {-r + lift, true}, {r - lift, false}, {-r - lift, false}};
            for (const auto& probe : probes) {
                NxVec3 from = p + NxVec3(0, probe.dy, 0);
                if (rayCastTipToTarget(from, from + h, NX_STATIC_SHAPES))
                    continue;
                // Open space past the floor (or through a shelf) is no way round:
                // against a wall down to the floor, the push went on under it and
                // tore the hand from the arm.
                if (rayCastTipToTarget(p, from + NxVec3(0, probe.up ? r : -r, 0), NX_STATIC_SHAPES))
                    continue;
                if (impulse.isZero())
                    impulse = NxVec3(0, probe.up ? 300.f : -900.f, 0);
                found = true;
                break;
            }
        }
        if (found)
            tip->addForce(impulse, NX_FORCE, true);
    }
}

void TideArms::keepTipWithinReach(NxVec3& velocity)
{
    // A drive past the reach would pull the chain apart: the joints cannot hold
    // a light arm against a hand that keeps gathering speed (driven on, the
    // hand ended tens of units from the shoulder, its segments metres apart).
    NxVec3 out = m_tipActor->getGlobalPosition() - positionOf(m_rightSegments[0]);
    const float distance = out.magnitude();
    if (m_reach <= 0.f || distance < TipReach * m_reach)
        return;
    out *= 1.f / distance;
    if (velocity.dot(out) > 0.f)
        velocity -= out * velocity.dot(out);
    // The heavy hand's segments carry on outward too: the whole arm stops there.
    for (NxActor* segment : m_rightSegments) {
        const NxVec3 moving = segment->getLinearVelocity();
        if (moving.dot(out) > 0.f)
            segment->setLinearVelocity(moving - out * moving.dot(out));
    }
}

void TideArms::carryHandWeight()
{
    // Only the tip is driven, yet the hand's other heavy segments and a held
    // object weigh some six times as much: a steady lift spent itself holding
    // them up and stalled at the body's middle with a held thing (at the
    // shoulder empty), and a slow lift that stops and goes left a ball taken
    // from the floor on it. While the player lifts, they weigh nothing.
    NxScene* scene = currentScene();
    if (!scene)
        return;
    const NxVec3 g = scene->getGravity();
    auto carry = [&](NxActor* a) {
        if (a && a->isAlive() && a->isDynamic())
            a->addForce(-g * a->getMass(), NX_FORCE, true);
    };
    for (int i = m_shortSegmentCount; i < m_longSegmentCount; ++i)
        carry(m_rightSegments[size_t(i)]);
    if (m_touchedActor && !m_grabJoints.empty())
        carry(m_touchedActor);
}

bool TideArms::rayCastTipToTarget(NxVec3 from, NxVec3 to, NxShapesType kind)
{
    NxScene* scene = currentScene();
    if (!scene)
        return false;
    NxVec3 dir = to - from;
    const float distance = dir.magnitude();
    // Two equal points leave the direction zero and the distance 0.
    dir.normalize();
    NxRaycastHit hit;
    return scene->raycastClosestShape(NxRay(from, dir), kind, hit, ArmRayGroups, distance) != nullptr;
}

// ---------------------------------------------------------------- targeting

float TideArms::distanceFromShoulder(PhysicsObject* object) const
{
    // Worked out in the object's own frame, where its box is tight also for a
    // turned object. The pull drives the hand at the object's middle, so what
    // counts is where that line enters the box.
    const core::matrix4& toWorld = object->getAbsoluteTransformation();
    core::matrix4 toLocal;
    if (m_rightSegments.empty() || !m_rightSegments[0] || !toWorld.getInverse(toLocal))
        return 0.f;
    const vector3df shoulder = ToVector3df(positionOf(m_rightSegments[0]));
    vector3df from = shoulder;
    toLocal.transformVect(from);
    const core::aabbox3df& box = object->getBoundingBox();
    if (box.isPointInside(from))
        return 0.f;
    const vector3df way = -from;
    const float lo[3] = {box.MinEdge.X, box.MinEdge.Y, box.MinEdge.Z};
    const float hi[3] = {box.MaxEdge.X, box.MaxEdge.Y, box.MaxEdge.Z};
    const float p[3] = {from.X, from.Y, from.Z};
    const float w[3] = {way.X, way.Y, way.Z};
    float enter = 0.f, leave = 1.f;
    for (int i = 0; i < 3 && enter <= leave; ++i) {
        if (std::fabs(w[i]) < 1e-6f) {
            if (p[i] < lo[i] || p[i] > hi[i])
                enter = 2.f;
            continue;
        }
        float a = (lo[i] - p[i]) / w[i], b = (hi[i] - p[i]) / w[i];
        if (a > b)
            std::swap(a, b);
        enter = std::max(enter, a);
        leave = std::min(leave, b);
    }
    vector3df at;
    if (enter <= leave)
        at = from + way * enter;
    else // a middle outside its own box: the nearest point instead
        at = vector3df(core::clamp(from.X, box.MinEdge.X, box.MaxEdge.X), core::clamp(from.Y, box.MinEdge.Y, box.MaxEdge.Y),
                       core::clamp(from.Z, box.MinEdge.Z, box.MaxEdge.Z));
    toWorld.transformVect(at);
    return at.getDistanceFrom(shoulder);
}

float TideArms::tipReach() const { return TipReach * m_reach; }

bool TideArms::withinReach(PhysicsObject* object) const
{
    // Held back by the steering's limit, the tip's middle touches only what
    // lies within it.
    return m_reach <= 0.f || distanceFromShoulder(object) <= tipReach();
}

void TideArms::interpretPlayerInput(NxVec3 displacement, NxVec3& velocity, float dt)
{
    assert(m_guideTrigger != NULL && "m_guideTrigger != NULL");
    if (!m_guideTrigger)
        return;
    m_guideTrigger->forgetRemoved();
    core::list<scene::ISceneNode*> candidates = m_guideTrigger->m_collidedNodes;
    GetAndSetObjectScores(candidates);
    bool first = true;
    float bestScore = 0.f;
    PhysicsObject* target = nullptr;
    FindTarget(candidates, first, bestScore, target);
    // What glowed when the button went down (or first glowed while it is down)
    // stays the target while it is held: the hand pulled to a plate passed the
    // glass beside it, the glow jumped and the button took the glass. Gone from
    // beside the hand, it leaves no other to take until the button is let go:
    // by hand the pull knocked a glass off the trolley and the button took the
    // candle that glowed next.
    if (!m_grabRequested)
        m_pressTarget = nullptr;
    else if (!m_pressTarget && m_target && m_target->m_isInRange)
        m_pressTarget = m_target;
    if (m_pressTarget) {
        target = nullptr;
        for (scene::ISceneNode* node : candidates)
            if (node == m_pressTarget)
                target = m_pressTarget;
    }
    // With every candidate cut off by something static (the hand dipping below
    // the shelf a glass stands on), the target stays, but only while it is
    // still beside the hand and within reach: glowing anywhere else, it would
    // be a glow the button cannot take, or be taken on a touch while nothing
    // glows.
    if (!target && m_target && withinReach(m_target))
        for (scene::ISceneNode* node : candidates)
            if (node == m_target)
                target = m_target;
    if (m_target && m_target != target)
        m_target->m_isInRange = false;
    m_target = target;
    if (m_target && m_active) {
        m_target->m_isInRange = m_target->m_isGrabable && !m_target->m_isSuspicious;
        velocity = ApplyForceTowardsTarget(m_target, displacement, velocity, dt);
    }
    for (scene::ISceneNode* node : candidates)
        if (PhysicsObject* object = objectOf(node))
            if (object != m_target)
                object->m_isInRange = false;
}

void TideArms::GetAndSetObjectScores(core::list<scene::ISceneNode*>& list)
{
    const NxVec3 tip = positionOf(m_tipActor);
    int highest = 0;
    for (scene::ISceneNode* node : list) {
        PhysicsObject* object = objectOf(node);
        if (!object)
            continue;
        const float d2 = (ToNxVec3(object->getAbsolutePosition()) - tip).magnitudeSquared();
        const int level = object->m_hierarchyLevel;
        if (level > 0) {
            highest = std::max(highest, level);
            object->m_targetScore = float(level) * d2;
        } else {
            object->m_targetScore = (float(highest) + 0.25f) * d2;
        }
    }
}

void TideArms::FindTarget(core::list<scene::ISceneNode*>& list, bool& first, float& bestScore, PhysicsObject*& target)
{
    const NxVec3 tip = positionOf(m_tipActor);
    for (scene::ISceneNode* node : list) {
        PhysicsObject* object = objectOf(node);
        if (!object)
            continue;
        const NxVec3 at = ToNxVec3(object->getAbsolutePosition());
        if (rayCastTipToTarget(tip, at, NX_STATIC_SHAPES))
            continue;
        if (first) {
            bestScore = object->m_targetScore;
            target = object;
            first = false;
        }
        if (bestScore > object->m_targetScore && (at - tip).magnitudeSquared() < 10.f) {
            bestScore = object->m_targetScore;
            target = object;
        }
    }
}

NxVec3 TideArms::ApplyForceTowardsTarget(PhysicsObject* target, NxVec3&, NxVec3& velocity, float dt)
{
    const NxVec3 t = positionOf(m_tipActor);
    NxVec3 v = ToNxVec3(target->getAbsolutePosition()) - t;
    // A flat thing (in a dish, on a plate) is come at over it first and then
    // down to: pulled straight at its middle from above and afar, the hand fell
    // flat on the table in front of the fruit bowl and never reached the
    // bananas in it; from level with the dish's rim, the hand pushed against the
    // rim for as long as the button was held. So from afar the pull goes level,
    // or up to a hand's width over the thing's top when the hand is lower.
    const core::aabbox3df box = target->getTransformedBoundingBox();
    const float across = 0.5f * std::max(box.MaxEdge.X - box.MinEdge.X, box.MaxEdge.Z - box.MinEdge.Z);
    const bool flat = box.MaxEdge.Y - box.MinEdge.Y < 2.f * across;
    if (flat && std::sqrt(v.x * v.x + v.z * v.z) > across + 0.5f * m_segmentLength)
        v.y = std::max(0.f, box.MaxEdge.Y + 0.5f * m_segmentLength - t.y);
    NxVec3 dir = v;
    const float way = dir.normalize();
    float s = 0.2f;
    if (NxScene* scene = currentScene()) {
        NxRaycastHit hit;
        // No farther than the target: a ray that misses it (the hand already
        // in it) and meets a wall far beyond made the pull hundreds of times
        // stronger, and by hand it flung the body out of the house.
        if (scene->raycastClosestShape(NxRay(t, dir), NX_ALL_SHAPES, hit, ArmRayGroups, 500.f))
            s += std::min(hit.distance, way);
    }
    v.normalize();
    if (m_grabRequested)
        velocity += v * dt * s * 750.f;
    return velocity;
}

void TideArms::clearGrabTargetSheens()
{
    if (!m_guideTrigger)
        return;
    for (scene::ISceneNode* node : m_guideTrigger->m_collidedNodes)
        if (PhysicsObject* object = objectOf(node))
            object->m_isInRange = false;
}

// ---------------------------------------------------------------- grabbing

void TideArms::HandleGrabbingInput()
{
    if (!m_canGrab)
        return;
    const bool held = (m_inputManager && m_inputManager->isGrabbing()) || gamepadDown(BUTTON_GRAB);
    if (!held) {
        // A touched or held object stays held when the button is let go.
        if (m_touchedActor)
            return;
        const s32 phong = shader(SHADER_PHONG, video::EMT_SOLID);
        if (m_rightLongMesh)
            for (u32 i = 0; i < m_rightLongMesh->getMaterialCount(); ++i)
                m_rightLongMesh->getMaterial(i).MaterialType = video::E_MATERIAL_TYPE(phong);
        m_grabRequested = false;
        m_waitForGrabRelease = false;
        return;
    }
    const bool pressed = (m_inputManager && m_inputManager->onGrabbing()) ||
                         (game.m_gamepadManager && game.m_gamepadManager->onButtonDown(BUTTON_GRAB, PLAYER_ONE));
    if (m_grabRequested && m_touchedActor && pressed)
        releaseRightArm();
    if (!m_grabRequested && !m_waitForGrabRelease)
        m_grabRequested = true;
}

void TideArms::grabRightArm()
{
    if (!m_touchedActor || !m_target || m_touchedActor != m_target->m_actor)
        return;
    if (m_rumbleWindow > 0.f && game.m_gamepadManager)
        game.m_gamepadManager->addRumble(0.35f, 0.35f, PLAYER_ONE);
    if (m_grabWindow > 0.f) {
        while (m_grabCount < int(m_contactSegments.size()) && m_grabCount <= MaxGrabJoints - 1) {
            NxActor* segment = m_contactSegments[size_t(m_grabCount)];
            NxVec3 anchor = m_contactPoint.isZero() ? positionOf(segment) : m_contactPoint;
            NxJoint* joint = CreateGrabSphericalJoint(segment, m_touchedActor, anchor, UpAxis);
            if (!joint)
                break;
            GrabObject(joint, segment);
            m_searchTargets = false;
            m_touchedActor->setMass(0.5f);
            ++m_grabCount;
        }
    }
    m_grabWindow -= GrabAttemptCost;
    m_rumbleWindow -= GrabAttemptCost;
}

void TideArms::GrabObject(NxJoint* joint, NxActor* segment)
{
    if (m_grabJoints.empty())
        m_heldUp = m_touchedActor->getGlobalOrientationQuat().invRot(UpAxis);
    m_grabJoints.push_back(joint);
    if (m_inkNode)
        m_inkNode->setVisible(true);
    if (!m_inkActor) {
        m_inkActor = segment;
        m_inkLastPosition = positionOf(segment);
    }
    playSound(SOUND_GRAB);
    if (game.m_gamepadManager)
        game.m_gamepadManager->queueRumble(0.f, 0.9f, 0.3f, 0.f, PLAYER_ONE);
    setShapes(m_touchedActor, false, COLLISION_GROUP_RIGHT_ARM);
    scene::ISceneNode* node = static_cast<scene::ISceneNode*>(m_touchedActor->userData);
    if (node && node->getType() == PHYSICS_OBJECT_ID)
        if (auto* object = dynamic_cast<PhysicsObject*>(node))
            object->m_isGrabbed = true;
}

void TideArms::holdLevel(float dt)
{
    // About four turns of a wobble a second, critically damped; solved
    // implicitly, so a long frame cannot overshoot.
    const float stiffness = 630.f, damping = 50.f;
    NxActor* held = m_touchedActor;
    if (!held || m_grabJoints.empty() || !held->isAlive() || dt <= 0.f)
        return;
    // Solved for the time the world really advances: a slow frame steps it by
    // at most its longest step, and a hold solved for the whole frame swung a
    // carried doll about until she threw the body from the window.
    dt = std::min(dt, PhysicsManager::LongestFrame);
    const NxVec3 up = held->getGlobalOrientationQuat().rot(m_heldUp);
    // The turn that would bring its up axis back up. The tilting spin is sprung
    // and damped; the turn about the upright only damped, as the grab joint's
    // own twist spring barely damps it and the object wheels about the hand.
    const NxVec3 error = up.cross(UpAxis);
    const NxVec3 spin = held->getAngularVelocity();
    const NxVec3 turning = UpAxis * spin.dot(UpAxis);
    const NxVec3 tilting = spin - turning;
    const NxVec3 wanted = (tilting + error * (dt * stiffness)) * (1.f / (1.f + dt * (damping + dt * stiffness))) +
                          turning * (1.f / (1.f + dt * damping));
    // Turned about the hand's grip rather than its own middle, so the grab
    // joint has nothing to undo and the hold keeps its strength whatever the
    // object's shape.
    const NxVec3 turn = wanted - spin;
    const NxVec3 grip = m_grabJoints.front() ? m_grabJoints.front()->getGlobalAnchor() : held->getCMassGlobalPosition();
    held->addTorque(turn, NX_SMOOTH_VELOCITY_CHANGE, true);
    held->addForce(turn.cross(held->getCMassGlobalPosition() - grip), NX_SMOOTH_VELOCITY_CHANGE, true);
}

void TideArms::releaseRightArm()
{
    if (NxScene* scene = currentScene())
        for (NxJoint* joint : m_grabJoints)
            if (joint)
                scene->releaseJoint(*joint);
    m_grabJoints.clear();
    if (m_inkNode)
        m_inkNode->setVisible(false);
    m_inkActor = nullptr;
    playSound(SOUND_RELEASE);
    m_grabWindow = 0.5f;
    m_grabCount = 0;
    m_contactSegments.clear();
    m_rumbleWindow = 3.5f;
    if (m_touchedActor && m_touchedActor->isAlive()) {
        m_touchedActor->setMass(m_touchedMass);
        setShapes(m_touchedActor, true, COLLISION_GROUP_DYNAMIC);
        if (auto* object = objectOf(static_cast<scene::ISceneNode*>(m_touchedActor->userData)))
            object->m_isGrabbed = false;
    }
    m_touchedActor = nullptr;
    m_grabRequested = false;
    m_searchTargets = true;
    m_waitForGrabRelease = true;
}

// ---------------------------------------------------------------- destruction

void TideArms::ReleaseArmPhysicsActors()
{
    NxScene* scene = currentScene();
    if (!scene)
        return;
    // A grab joint belongs to the arm too: none is left tied to the object.
    for (NxJoint* joint : m_grabJoints)
        if (joint)
            scene->releaseJoint(*joint);
    m_grabJoints.clear();
    for (std::vector<NxActor*>* chain : {&m_leftSegments, &m_rightSegments})
        for (NxActor* a : *chain)
            if (a)
                scene->releaseActor(*a);
    // Joints already gone with their actors are not released twice (the kit ignores them).
    for (std::vector<NxJoint*>* joints : {&m_leftJoints, &m_rightJoints})
        for (int i = 0; i < m_chainJointCount && size_t(i) < joints->size(); ++i)
            if (NxJoint* j = (*joints)[size_t(i)])
                scene->releaseJoint(*j);
    if (m_guideTrigger && m_guideTrigger->m_actor)
        scene->releaseActor(*m_guideTrigger->m_actor);
}

void TideArms::NullifyContainers()
{
    if (m_guideTrigger) {
        m_guideTrigger->drop();
        m_guideTrigger = nullptr;
    }
    m_tipActor = nullptr;
    m_target = nullptr;
    m_pressTarget = nullptr;
    m_touchedActor = nullptr;
    m_inkActor = nullptr;
    m_leftSegments.clear();
    m_rightSegments.clear();
    m_motionAtStop.clear();
    m_heldAtStop = {};
    m_leftJoints.clear();
    m_rightJoints.clear();
}
