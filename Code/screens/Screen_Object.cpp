/*
 * Implements the 3D title-menu button node. Loading runs through deserializeAttributes, which
 * reads the scene fields, creates or swaps the mesh child when the mesh name changed, builds a
 * physics pick box for each clickable type and rebuilds the page the button opens. Each frame the
 * controller sets m_hovered or m_pressed; onLogicStep turns them into a highlight and a hover
 * sound and clears them, and OnRegisterSceneNode binds the shadow map to texture layer 3 of
 * receiving materials. The physics actor's userData points back at the node until the actor is
 * released.
 */
#include "screens/Screen_Object.h"
#include "screens/ScreenState.h"
#include "screens/Screen_Options.h"
#include "levels/LevelMath.h"
#include "levels/NodeTypes.h"
#include "physics/PhysicsManager.h"
#include "render/EffectHandler.h"
#include "render/ShaderManager.h"
#include "shell/Game.h"
#include "shell/SoundManager.h"
#include "shell/engine/DrawOwner.h"
#include "triggers/TriggerAttributes.h"

using namespace irr;
using namespace triggerattr;

// Indexed by eButtonType value, so its order follows the enum; the list ends with null.
const c8* const ButtonTypeNames[] = {"Play", "Quit", "Options", "Back", "Credits", "None", nullptr};

Screen_Object::Screen_Object(scene::ISceneNode* parent, scene::ISceneManager* manager, s32 id)
    : TideSceneNode(parent, manager, id)
{
}

Screen_Object::~Screen_Object()
{
    delete m_screenState;
    releaseActor();
    if (m_meshNode)
        leaveShadows();
}

void Screen_Object::releaseActor()
{
    PhysicsManager* physics = game.m_physicsManager;
    // The actor is released only while a physics scene exists; the pointer is cleared in either
    // case, so a second call does nothing.
    if (m_actor && physics && physics->m_pScene) {
        // Nothing may reach this node through the ray once it is gone.
        if (m_actor->isAlive())
            m_actor->userData = nullptr;
        physics->m_pScene->releaseActor(*m_actor);
    }
    m_actor = nullptr;
}

void Screen_Object::leaveShadows()
{
    if (game.m_effectHandler)
        game.m_effectHandler->removeShadowNode(m_meshNode);
}

scene::ESCENE_NODE_TYPE Screen_Object::getType() const { return SCREEN_OBJECT_ID; }

const core::aabbox3df& Screen_Object::getBoundingBox() const
{
    // Without a mesh the node reports the default box of -1 to 1 on each axis.
    return m_meshNode ? m_meshNode->getBoundingBox() : m_box;
}

video::SMaterial& Screen_Object::getMaterial(u32 i) { return m_meshNode ? m_meshNode->getMaterial(i) : m_material; }

u32 Screen_Object::getMaterialCount() const { return m_meshNode ? m_meshNode->getMaterialCount() : 1; }

void Screen_Object::onClick()
{
    if (game.m_soundManager)
        game.m_soundManager->playEvent(int(SOUND_SHORT_CLICK));
}

// ---------------------------------------------------------------- attributes

void Screen_Object::serializeAttributes(io::IAttributes* out, io::SAttributeReadWriteOptions* options) const
{
    if (!out)
        return;
    TideSceneNode::serializeAttributes(out, options);
    out->addString("MeshFileName", m_meshFileName.c_str());
    writeEnum(out, "Button Type", m_buttonType, ButtonTypeNames);
    out->addVector3d("New Camera Position", m_newCameraPosition);
    out->addVector3d("New Camera Look At", m_newCameraLookAt);
    if (m_buttonType == BUTTON_CREDITS)
        out->addString("ClipName To Reference", m_clipName.c_str());
    out->addBool("Cast Shadow?", m_castShadow);
    out->addBool("Receive Shadow?", m_receiveShadow);
}

void Screen_Object::deserializeAttributes(io::IAttributes* in, io::SAttributeReadWriteOptions* options)
{
    if (!in)
        return;
    TideSceneNode::deserializeAttributes(in, options);
    // The absolute transform is brought up to date first, since createCollisionBody places the
    // actor at getAbsolutePosition.
    updateAbsolutePosition();

    // The old name is kept so the mesh child is rebuilt only when the name changed; reading the
    // same file again keeps the node and its settings.
    const core::stringc previousMesh = m_meshFileName;
    readString(in, "MeshFileName", m_meshFileName);
    readEnum(in, "Button Type", ButtonTypeNames, m_buttonType);
    readVector(in, "New Camera Position", m_newCameraPosition);
    readVector(in, "New Camera Look At", m_newCameraLookAt);
    readString(in, "ClipName To Reference", m_clipName);
    readBool(in, "Cast Shadow?", m_castShadow);
    readBool(in, "Receive Shadow?", m_receiveShadow);

    // An empty name has nothing to ask the mesh cache for.
    scene::IAnimatedMesh* mesh = m_meshFileName.empty() ? nullptr : SceneManager->getMesh(m_meshFileName.c_str());
    // A mesh that fails to load changes nothing, leaving any existing child in place.
    if (mesh && m_meshFileName != previousMesh) {
        if (!m_meshNode) {
            m_meshNode = SceneManager->addMeshSceneNode(mesh->getMesh(0), this, -1, core::vector3df(0, 0, 0),
                                                        core::vector3df(0, 0, 0), core::vector3df(1, 1, 1));
            if (m_meshNode)
                adoptDrawChild(m_meshNode);
        } else {
            m_meshNode->setMesh(mesh->getMesh(0));
        }
        if (m_meshNode)
            setMeshDefaults();
    }

    // Play, Quit, Options, Back and Credits get a pick box; None, and any value outside the list,
    // get none.
    if (m_buttonType >= BUTTON_PLAY && m_buttonType < BUTTON_NONE)
        createCollisionBody();
    makeScreenState();
}

void Screen_Object::makeScreenState()
{
    // Read again, the button makes its page anew.
    delete m_screenState;
    // Quit, Back and None open no page, so m_screenState stays null for them.
    m_screenState = nullptr;
    switch (m_buttonType) {
    case BUTTON_PLAY:
        m_screenState = new ScreenState(m_newCameraPosition, m_newCameraLookAt);
        break;
    case BUTTON_OPTIONS:
        m_screenState = new Screen_Options(m_newCameraPosition, m_newCameraLookAt);
        break;
    case BUTTON_CREDITS:
        m_screenState = new ScreenStateCredits(m_newCameraPosition, m_newCameraLookAt, m_clipName);
        break;
    default:
        break;
    }
}

void Screen_Object::setMeshDefaults()
{
    if (EffectHandler* effects = game.m_effectHandler) {
        // Two flags pick the mode: cast without receive gives ESM_CAST_ONLY, neither gives
        // ESM_EXCLUDED.
        const E_SHADOW_MODE mode = m_castShadow ? (m_receiveShadow ? ESM_CAST_AND_RECEIVE : ESM_CAST_ONLY)
                                                : (m_receiveShadow ? ESM_RECEIVE_ONLY : ESM_EXCLUDED);
        // Removed before adding, so a second setup after a mesh change does not register the node
        // twice.
        effects->removeShadowNode(m_meshNode);
        effects->addShadowToNode(m_meshNode, EFT_SAMPLES_4, mode);
    }
    // Made again from "MeshFileName" on loading, so never written.
    m_meshNode->setIsDebugObject(true);
    if (scene::IMesh* mesh = m_meshNode->getMesh())
        mesh->setHardwareMappingHint(scene::EHM_STATIC, scene::EBT_VERTEX_AND_INDEX);
    m_meshNode->setAutomaticCulling(scene::EAC_FRUSTUM_BOX);
    for (u32 i = 0; i < m_meshNode->getMaterialCount(); ++i)
        m_meshNode->getMaterial(i).FogEnable = false;
}

void Screen_Object::createCollisionBody()
{
    // An earlier actor is released first, so reading the attributes again does not leave a second
    // box in the scene.
    releaseActor();
    PhysicsManager* physics = game.m_physicsManager;
    if (physics)
        m_actor = physics->CreateBox(m_meshNode, 1.f, 0.f, 0.f, true, false);
    if (m_meshNode) {
        // The mesh is centred on the button, where its box is.
        m_meshNode->setPosition(-m_meshNode->getMesh()->getBoundingBox().getCenter());
    }
    if (!m_actor)
        return;
    m_actor->setGlobalPosition(ToNxVec3(getAbsolutePosition()));

    const core::vector3df parentTurn =
        Parent ? levelmath::rotationDegrees(Parent->getAbsoluteTransformation()) : core::vector3df(0, 0, 0);
    // A parent yaw below 0.1 degrees counts as unturned, and the node's own rotation is used.
    if (parentTurn.Y < 0.1f) {
        m_actor->setGlobalOrientationQuat(PhysicsManager::irrRotToNxQuat(getRotation()));
    } else {
        // The world transform is copied before reparenting, because the node's position, rotation
        // and scale are rewritten below.
        const core::matrix4 world = AbsoluteTransformation;
        m_actor->setGlobalOrientationQuat(PhysicsManager::irrRotToNxQuat(levelmath::rotationDegrees(world)));
        // Under the root the button keeps its place in the world, so the mesh stays
        // on its pick box.
        setParent(SceneManager->getRootSceneNode());
        setPosition(world.getTranslation());
        setRotation(world.getRotationDegrees());
        setScale(world.getScale());
        updateAbsolutePosition();
    }
    // The ray's hit leads back to this node through userData, which releaseActor clears.
    m_actor->userData = this;
}

// ---------------------------------------------------------------- per frame

void Screen_Object::OnRegisterSceneNode()
{
    // The node itself is registered only to show debug data; render() draws nothing.
    if (IsVisible && DebugDataVisible)
        SceneManager->registerNodeForRendering(this);
    if (m_meshNode && m_receiveShadow) {
        EffectHandler* effects = game.m_effectHandler;
        // Without an effect handler, or with shadows off, layer 3 is set to null so no old map
        // stays bound.
        video::ITexture* map = (effects && !effects->m_shadowsDisabled) ? effects->m_shadowMap : nullptr;
        for (u32 i = 0; i < m_meshNode->getMaterialCount(); ++i)
            m_meshNode->getMaterial(i).setTexture(3, map);
    }
    if (IsVisible)
        ISceneNode::OnRegisterSceneNode();
}

void Screen_Object::onLogicStep(u32 timeMs)
{
    if (m_needsMaterialSetup) {
        if (m_meshNode) {
            // A missing shader manager or shader gives -1, and the material types are then left as
            // they are.
            const s32 phong = game.m_shaderManager ? game.m_shaderManager->getShader(SHADER_PHONG) : -1;
            const s32 anisotropy = maxAnisotropy(SceneManager->getVideoDriver());
            for (u32 i = 0; i < m_meshNode->getMaterialCount(); ++i) {
                video::SMaterial& m = m_meshNode->getMaterial(i);
                if (phong >= 0)
                    m.MaterialType = video::E_MATERIAL_TYPE(phong);
                filterPictureLayers(m, anisotropy);
                m.AntiAliasing = video::EAAM_SIMPLE;
            }
        }
        m_needsMaterialSetup = false;
    }
    if (m_meshNode)
        m_highlightColor = m_pressed ? COLOR_SUSPICIOUS : (m_hovered ? COLOR_IN_RANGE : COLOR_NONE);
    // The sound plays only on the step where hover or press begins: hovered two steps running
    // plays it once, since the second step sees m_wasHovered.
    if ((m_hovered || m_pressed) && !m_wasHovered && !m_wasPressed && game.m_soundManager)
        game.m_soundManager->playEvent(int(SOUND_HOVER));
    m_wasHovered = m_hovered;
    m_wasPressed = m_pressed;
    // Flags are cleared after use, so the controller must set them again on every frame the
    // pointer stays.
    m_hovered = false;
    m_pressed = false;
    animateSubtree(timeMs);
}

scene::ISceneNode* Screen_Object::clone(scene::ISceneNode* newParent, scene::ISceneManager* newManager)
{
    if (!newParent)
        newParent = Parent;
    if (!newManager)
        newManager = SceneManager;
    Screen_Object* node = new Screen_Object(newParent, newManager, ID);
    node->cloneTideMembers(this, newManager);
    node->m_meshFileName = m_meshFileName;
    node->m_castShadow = m_castShadow;
    node->m_receiveShadow = m_receiveShadow;
    node->m_newCameraPosition = m_newCameraPosition;
    node->m_newCameraLookAt = m_newCameraLookAt;
    node->m_buttonType = m_buttonType;
    node->m_box = m_box;
    if (m_meshNode) {
        // The mesh child is found again as the new node's first child when that child is a mesh
        // node; otherwise the clone has no m_meshNode.
        const core::list<scene::ISceneNode*>& children = node->getChildren();
        if (!children.empty() && (*children.begin())->getType() == scene::ESNT_MESH) {
            node->m_meshNode = static_cast<scene::IMeshSceneNode*>(*children.begin());
            node->adoptDrawChild(node->m_meshNode);
        }
    }
    // With a parent, the parent holds the node, so the reference from new is dropped and the
    // parent owns it.
    if (newParent)
        node->drop();
    return node;
}
