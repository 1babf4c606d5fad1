/*
 * The player's body: a heavily damped physics box for the torso, drawn by two copies of one
 * skinned mesh, with legs and arms built hanging from it. Each logic step moves the node to the
 * torso actor, steps arms then legs, and turns a mode-switch press from keyboard or gamepad into a
 * pending change. That change is applied only while physics results are fetched, and it flips
 * between feet mode and arms mode, each of which activates one part and deactivates the other.
 * Other code asks the body for its target point, arm segments and held object, and uses it to
 * force modes or releases.
 */
#include "physics/TideBody.h"
#include "levels/LevelManager.h"
#include "levels/NodeTypes.h"
#include "physics/CameraManager.h"
#include "physics/ContactTargets.h"
#include "physics/PhysicsManager.h"
#include "physics/PlayerArms.h"
#include "physics/TideArms.h"
#include "physics/TideLegs.h"
#include "render/EffectHandler.h"
#include "render/ShaderManager.h"
#include "shell/Game.h"
#include "shell/GamepadManager.h"
#include "shell/InputManager.h"
#include "shell/MouseKeyboardManager.h"
#include "shell/SoundManager.h"
#include "triggers/Suspicion.h"

#include <cassert>

using namespace irr;
using core::vector3df;

// The torso box is created TorsoLift above the given position, so its centre sits 2.2 above the
// node's starting point.
const NxVec3 TideBody::TorsoHalfExtents(0.55f, 1.5f, 0.5f);
const float TideBody::TorsoLift = 2.2f;
const char* const TideBody::TorsoMeshFile = "Content/Models/Tidelin/TidelinTorsoAnim.x";
const char* const TideBody::TorsoTextureFile = "Content/Models/Tidelin/Tidelin.png";

namespace {
const float TorsoMass = 0.1f;
const float ArmsAlphaFloor = 0.1f;

// Only when this holds is a torso actor made; without one the constructor builds neither legs nor
// arms.
bool physicsReady()
{
    PhysicsManager* pm = game.m_physicsManager;
    return pm && pm->m_bEnabled && pm->m_pScene && pm->m_pScene->isAlive();
}

void playSound(eSound id)
{
    if (game.m_soundManager)
        game.m_soundManager->playEvent(id);
}

// Falls back to a built-in material type when no shader manager exists, e.g. EMT_SOLID in place of
// the phong shader.
s32 shader(eShader id, s32 fallback)
{
    return game.m_shaderManager ? game.m_shaderManager->getShader(id) : fallback;
}
}

TideBody::TideBody(const vector3df& position, const vector3df& rotation, scene::ISceneNode* parent,
                   scene::ISceneManager* sceneManager, s32 id)
    : ITideBodyNode(parent, sceneManager, id)
{
    m_inputManager = game.m_inputManager;
    m_gamepadManager = game.m_gamepadManager;
    m_cameraManager = game.m_cameraManager;

    createTorso(position, sceneManager);
    // The legs and arms hang from the torso; without a physics world there is neither.
    if (m_torsoActor) {
        // The legs start from the given position, but the arms start from the lifted torso: a
        // position of (0,0,0) puts the torso at (0,2.2,0) and the arm starts at (-0.23,3.7,0) and
        // (0.23,3.7,0).
        m_legs = new TideLegs(ToNxVec3(position), this, m_inputManager, true, nullptr, sceneManager, -1);
        NxVec3 p = m_torsoActor->getGlobalPosition();
        // May be null when the arm meshes cannot be built; every later use of m_arms checks for
        // that.
        m_arms = createArms(p + NxVec3(-0.23f, 1.5f, 0.f), p + NxVec3(0.23f, 1.5f, 0.f));
    }
    m_mode = MODE_FEET;
    setPosition(position);
    if (m_cameraManager)
        m_cameraManager->setFollowTarget(this);
    if (game.m_effectHandler && m_torsoMesh)
        game.m_effectHandler->addShadowToNode(m_torsoMesh, EFT_SAMPLES_4, ESM_CAST_AND_RECEIVE);
    setRotation(rotation);
    setIsDebugObject(true);
    updateAbsolutePosition();
    m_suspicion = new Suspicion();
}

TideBody::~TideBody()
{
    if (game.m_effectHandler && m_torsoMesh)
        game.m_effectHandler->removeShadowNode(m_torsoMesh);
    // The actor is released only while the physics scene still exists.
    if (m_torsoActor && game.m_physicsManager && game.m_physicsManager->m_pScene)
        game.m_physicsManager->m_pScene->releaseActor(*m_torsoActor);
    m_torsoActor = nullptr;
    delete m_legs;
    delete m_arms;
    delete m_suspicion;
    // A camera never follows a body that is gone.
    if (game.m_cameraManager && game.m_cameraManager->m_followTarget == this)
        game.m_cameraManager->setFollowTarget(nullptr);
    // Deleted by its owner, possibly while still in the scene: leave the parent
    // without letting its reference delete the body a second time.
    if (Parent) {
        grab();
        Parent->removeChild(this);
    }
}

scene::ESCENE_NODE_TYPE TideBody::getType() const { return PLAYER_OBJECT_ID; }

void TideBody::createTorso(const vector3df& position, scene::ISceneManager* sceneManager)
{
    if (physicsReady()) {
        m_torsoActor = game.m_physicsManager->CreateBox(ToNxVec3(position) + NxVec3(0, TorsoLift, 0),
                                                        TorsoHalfExtents, TorsoMass);
        if (m_torsoActor) {
            // The torso is turned 180 degrees about Y before anything hangs from it.
            m_torsoActor->setGlobalOrientationQuat(PhysicsManager::irrRotToNxQuat(vector3df(0, 180, 0)));
            m_torsoActor->setAngularDamping(20.f);
            m_torsoActor->setLinearDamping(3.f);
            // Contacts with the torso's actor lead back to this body through its user data.
            m_torsoActor->userData = static_cast<scene::ISceneNode*>(this);
            // Only the first shape is put in the torso collision group.
            if (m_torsoActor->getNbShapes() > 0)
                m_torsoActor->getShapes()[0]->setGroup(COLLISION_GROUP_TORSO);
        }
    }
    setupTorsoMesh(sceneManager);
}

void TideBody::setupTorsoMesh(scene::ISceneManager* sceneManager)
{
    if (!sceneManager)
        return;
    // A missing mesh is logged by the engine and the torso is simply not drawn.
    scene::IAnimatedMesh* mesh = sceneManager->getMesh(TorsoMeshFile);
    if (!mesh)
        return;
    video::ITexture* texture = sceneManager->getVideoDriver()->getTexture(TorsoTextureFile);
    scene::ISceneNode* root = sceneManager->getRootSceneNode();
    // Both copies hang under the scene root, not under the body, and follow the torso actor
    // through UpdateCollisionBody in update.
    auto makeCopy = [&]() {
        scene::IAnimatedMeshSceneNode* node = sceneManager->addAnimatedMeshSceneNode(mesh, root, -1);
        if (!node)
            return node;
        node->setAnimationSpeed(60.f);
        for (u32 i = 0; i < node->getMaterialCount(); ++i)
            node->getMaterial(i).setTexture(0, texture);
        node->setIsDebugObject(true);
        return node;
    };
    m_torsoMesh = makeCopy();
    m_torsoDepthMesh = makeCopy();
    setTorsoMaterialType(shader(SHADER_PHONG, video::EMT_SOLID));
    if (m_torsoDepthMesh) {
        // The depth copy keeps the Z test and Z writes on under the invisible shader's material;
        // it is the copy hidden in arms mode and shown again in feet mode.
        s32 invisible = shader(SHADER_INVISIBLE, video::EMT_TRANSPARENT_ADD_COLOR);
        for (u32 i = 0; i < m_torsoDepthMesh->getMaterialCount(); ++i) {
            video::SMaterial& m = m_torsoDepthMesh->getMaterial(i);
            m.MaterialType = video::E_MATERIAL_TYPE(invisible);
            m.ZBuffer = video::ECFN_LESSEQUAL;
            m.ZWriteEnable = true;
        }
    }
}

void TideBody::setTorsoMaterialType(s32 type)
{
    if (!m_torsoMesh)
        return;
    for (u32 i = 0; i < m_torsoMesh->getMaterialCount(); ++i)
        m_torsoMesh->getMaterial(i).MaterialType = video::E_MATERIAL_TYPE(type);
}

PlayerArms* TideBody::createArms(const NxVec3& leftStart, const NxVec3& rightStart)
{
    // No parent is passed, so the arms stay out of the scene graph and the body deletes them
    // itself.
    auto* arms = new TideArms(this, m_inputManager, leftStart, rightStart, nullptr, SceneManager, 0);
    // Without usable arm meshes the body goes on without arms.
    if (!arms->isBuilt()) {
        delete arms;
        return nullptr;
    }
    return arms;
}

void TideBody::onLogicStep(u32 timeMs)
{
    // The step length comes from the game, not from timeMs, which only drives the subtree's
    // animators.
    update(game.getDeltaTime());
    animateSubtree(timeMs);
}

void TideBody::update(float dt)
{
    // Only the position follows the actor; the node's rotation is left as set.
    if (m_torsoActor)
        setPosition(ToVector3df(m_torsoActor->getGlobalPosition()));
    if (m_arms)
        m_arms->update(dt);
    if (m_legs)
        m_legs->update(dt);

    // The gamepad is checked only when the keyboard did not report a switch this step.
    if (m_inputManager && m_inputManager->m_mouseKeyboard && m_inputManager->onModeSwitch())
        m_changeDesired = true;
    else if (m_gamepadManager && m_gamepadManager->onButtonDown(BUTTON_MODE, PLAYER_ONE))
        m_changeDesired = true;

    // Parts rebuild their bodies only while the world is not stepping.
    PhysicsManager* pm = game.m_physicsManager;
    // A pending change waits across steps until results are fetched; forceFeetMode and
    // forceArmsMode set the same flag.
    if (m_changeDesired && pm && pm->m_bResultsFetched) {
        if (m_mode == MODE_ARMS)
            handleArmsInput();
        else if (m_mode == MODE_FEET)
            handleLegsInput();
        // Cleared even when the handler refused the switch, so a refused request is dropped rather
        // than retried.
        m_changeDesired = false;
    }

    if (m_suspicion)
        m_suspicion->update();

    if (m_inputManager && m_inputManager->m_mouseKeyboard && m_inputManager->m_mouseKeyboard->onKeyDown('M') &&
        game.m_cameraManager)
        game.m_cameraManager->setFollowTarget(this);

    // Worked timing: at 1.2 per second the override climbs from 0.1 back to 1 in 0.75 s; at 0.7
    // per second it falls from 1 to the 0.1 floor in about 1.29 s.
    if (m_mode == MODE_FEET) {
        if (m_alphaOverride < 1.f)
            m_alphaOverride = core::min_(1.f, m_alphaOverride + 1.2f * dt);
    } else if (m_alphaOverride > ArmsAlphaFloor) {
        m_alphaOverride = core::max_(ArmsAlphaFloor, m_alphaOverride - 0.7f * dt);
    }

    if (pm && m_torsoActor) {
        pm->UpdateCollisionBody(m_torsoMesh, m_torsoActor);
        pm->UpdateCollisionBody(m_torsoDepthMesh, m_torsoActor);
    }
}

// Runs when the body is in arms mode and leaves it: arms are deactivated before the legs take
// over.
void TideBody::handleArmsInput()
{
    if (!m_canSwitchIntoFeetMode)
        return;
    if (m_arms)
        m_arms->setActive(false);
    setTorsoMaterialType(shader(SHADER_PHONG, video::EMT_SOLID));
    if (m_torsoDepthMesh)
        m_torsoDepthMesh->setVisible(true);
    m_mode = MODE_FEET;
    if (m_legs)
        m_legs->setActive(true);
    playSound(SOUND_OUT_OF_HANDS);
}

void TideBody::handleLegsInput()
{
    // Without legs only the permission flag is checked.
    if ((m_legs && !m_legs->isReadyToSwitch()) || !m_canSwitchIntoArmsMode)
        return;
    if (m_legs)
        m_legs->setActive(false);
    m_mode = MODE_ARMS;
    if (m_arms)
        m_arms->setActive(true);
    // In the end level the torso stays opaque.
    bool endLevel = game.m_levelManager &&
                    LevelManager::sameLevelName(game.m_levelManager->m_currentLevel, LevelManager::EndLevel);
    if (!endLevel) {
        setTorsoMaterialType(shader(SHADER_PHONG_PLAYER_ALPHA, video::EMT_TRANSPARENT_ADD_COLOR));
        if (m_torsoDepthMesh)
            m_torsoDepthMesh->setVisible(false);
    }
    // The Z settings are set on the torso's materials in every level, the end level included.
    if (m_torsoMesh)
        for (u32 i = 0; i < m_torsoMesh->getMaterialCount(); ++i) {
            m_torsoMesh->getMaterial(i).ZWriteEnable = true;
            m_torsoMesh->getMaterial(i).ZBuffer = video::ECFN_LESSEQUAL;
        }
    playSound(SOUND_INTO_HANDS);
}

ISuspicionMeter* TideBody::getSuspicion() { return m_suspicion; }

vector3df TideBody::getForward()
{
    // Without legs the forward direction is fixed at +Z.
    return m_legs ? ToVector3df(m_legs->getNxVec3ForwardVector()) : vector3df(0, 0, 1);
}

vector3df TideBody::getTarget()
{
    // In arms mode the target is the right arm's tip; otherwise a point 0.5 above the torso, or
    // above the node when there is no actor.
    if (m_mode == MODE_ARMS && m_arms)
        return ToVector3df(m_arms->getRightArmTipPosition());
    vector3df torso = m_torsoActor ? ToVector3df(m_torsoActor->getGlobalPosition()) : getPosition();
    return torso + vector3df(0, 0.5f, 0);
}

vector3df TideBody::getArmStartPos()
{
    return m_arms ? ToVector3df(m_arms->getRightArmStartPosition()) : getTarget();
}

// Gives a world-space sphere around the held object's bounding box: the box centre transformed to
// world, and half the diagonal of the scaled extent as radius, e.g. extent (2,2,1) at scale 1
// gives radius 1.5. The held actor's user data must be a scene node.
bool TideBody::getHeldBall(vector3df& middle, f32& radius)
{
    NxActor* held = m_arms ? m_arms->getHeldActor() : nullptr;
    auto* node = held ? static_cast<scene::ISceneNode*>(held->userData) : nullptr;
    if (!node)
        return false;
    const core::aabbox3df& box = node->getBoundingBox();
    const core::matrix4& toWorld = node->getAbsoluteTransformation();
    middle = box.getCenter();
    toWorld.transformVect(middle);
    radius = 0.5f * (box.getExtent() * toWorld.getScale()).getLength();
    return true;
}

// Counts from the tip: i = 0 gives the last segment, count - 1; the asserts demand 0 <= i < count.
vector3df TideBody::getArmSegPos(int i)
{
    if (!m_arms)
        return getTarget();
    int count = m_arms->getRightArmSegmentCount();
    assert(count - 1 - i >= 0 && "nArmSeg-i >= 0");
    assert(i >= 0);
    return ToVector3df(m_arms->getRightArmSegmentPosition(count - 1 - i));
}

void TideBody::destabilizeBody()
{
    if (m_legs)
        m_legs->m_stabilize = false;
}

void TideBody::fall(const vector3df& direction)
{
    // A fall is passed to the legs only in feet mode; in arms mode it is ignored.
    if (m_mode == MODE_FEET && m_legs)
        m_legs->fall(ToNxVec3(direction));
}

void TideBody::canPlayerWalk(bool allowed)
{
    if (m_legs)
        m_legs->canPlayerWalk(allowed);
}

void TideBody::canPlayerGrab(bool allowed)
{
    if (m_arms)
        m_arms->setCanGrab(allowed);
}

void TideBody::forceFeetMode()
{
    // Only requests the switch; it takes effect in a later update once physics results are
    // fetched, and nothing happens if the body is already in feet mode.
    if (m_mode != MODE_FEET)
        m_changeDesired = true;
}

void TideBody::forceArmsMode()
{
    // As forceFeetMode; the switch still waits for the legs to be ready and for arms mode to be
    // allowed.
    if (m_mode != MODE_ARMS)
        m_changeDesired = true;
}

void TideBody::forceArmRelease()
{
    if (m_arms)
        m_arms->forceReleaseRightArm();
}

void TideBody::releaseGrabbed() { forceArmRelease(); }

void TideBody::OnRegisterSceneNode() { registerPlayerNode(this, SceneManager); }
