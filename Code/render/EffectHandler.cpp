/*
 * Draws each frame in two stages: a shadow pass that renders every casting node from the shadow
 * light into a two-channel float render target with the depth materials swapped in, then the
 * normal scene through the scene manager. Casters are skipped when their box lies outside the
 * light's view or when their swept shadow would fall outside the camera's view. While the world
 * stands still, draw keeps the room in a texture keyed by StillRoomKey and repaints it with one 2D
 * draw until the key changes.
 */
#include "render/EffectHandler.h"

#include "levels/LevelInfo.h"
#include "levels/LevelManager.h"
#include "render/CShaderPreprocessor.h"
#include "render/DepthShaderCB.h"
#include "render/ShaderManager.h"
#include "render/ShaderPhong.h"
#include "shell/Game.h"
#include "shell/engine/DrawOwner.h"
#include "shell/engine/SceneAnimation.h"
#include "shell/video/CVideoMaster.h"

#include <GL/gl.h>

#include <algorithm>
#include <cfloat>
#include <vector>

using namespace irr;

// The far value passed only shapes the projection; m_farValue stays 1, so the depth programs write
// raw clip z.
SShadowLight::SShadowLight(u32 mapResolution, const core::vector3df& position, const core::vector3df& target,
                           video::SColorf colour, f32 nearValue, f32 farValue, f32 width)
    : m_colour(colour), m_position(position), m_target(target), m_farValue(1.f), m_mapResolution(mapResolution)
{
    updateViewMatrix();
    m_projectionMatrix.buildProjectionMatrixOrthoLH(width, width, nearValue, farValue);
}

// The test is the sum of the direction's x and z: from (0,400,0) to the origin it is 0, so z
// becomes the up vector.
void SShadowLight::updateViewMatrix()
{
    // Looking straight down y the usual up vector is degenerate.
    const core::vector3df up = (m_position - m_target).dotProduct(core::vector3df(1, 0, 1)) == 0.f
                                   ? core::vector3df(0, 0, 1)
                                   : core::vector3df(0, 1, 0);
    m_viewMatrix.buildCameraLookAtMatrixLH(m_position, m_target, up);
}

// The size and the two middle flags are not read. Both depth materials share one preprocessed
// vertex program and one callback; if the driver lacks GLSL or render targets, or either build
// returns an id of zero or less, both ids fall back to EMT_SOLID and effects are marked
// unsupported, which makes drawRoom skip the shadow pass.
EffectHandler::EffectHandler(IrrlichtDevice* device, const core::dimension2du&, bool, bool, bool use32BitDepth)
    : m_device(device), m_driver(device ? device->getVideoDriver() : nullptr),
      m_sceneManager(device ? device->getSceneManager() : nullptr), m_use32BitDepth(use32BitDepth)
{
    CShaderPreprocessor preprocessor(m_driver);
    video::IGPUProgrammingServices* gpu = m_driver ? m_driver->getGPUProgrammingServices() : nullptr;
    bool supported = gpu && m_driver->queryFeature(video::EVDF_ARB_GLSL) &&
                     m_driver->queryFeature(video::EVDF_RENDER_TO_TARGET);
    if (supported) {
        m_depthCallback = new DepthShaderCB(this);
        auto build = [&](const char* pixel, video::E_MATERIAL_TYPE base) {
            const core::stringc ps = preprocessor.ppShader(pixel);
            const core::stringc vs = preprocessor.ppShader(SHADOW_PASS_1V);
            return gpu->addHighLevelShaderMaterial(vs.c_str(), "vertexMain", video::EVST_VS_2_0, ps.c_str(),
                                                   "pixelMain", video::EPST_PS_2_0, m_depthCallback, base, 0);
        };
        m_depthMaterial = build(SHADOW_PASS_1P, video::EMT_SOLID);
        m_depthAlphaRefMaterial = build(SHADOW_PASS_1PT, video::EMT_TRANSPARENT_ALPHA_CHANNEL_REF);
        if (m_depthMaterial <= 0 || m_depthAlphaRefMaterial <= 0)
            supported = false;
    }
    if (!supported) {
        m_depthMaterial = m_depthAlphaRefMaterial = video::EMT_SOLID;
        m_effectsUnsupported = true;
        if (m_device)
            m_device->getLogger()->log("XEffects: Shader effects not supported on this system.", ELL_INFORMATION);
    }
}

EffectHandler::~EffectHandler()
{
    m_shadowLights.clear();
    m_shadowNodes.clear();
    m_depthPassNodes.clear();
    // The engine's material renderers keep their own references.
    if (m_depthCallback)
        m_depthCallback->drop();
}

// Appends without looking for the node, so the same node can be listed twice; each removal then
// takes out one entry.
void EffectHandler::addShadowToNode(scene::ISceneNode* node, E_FILTER_TYPE filterType, E_SHADOW_MODE shadowMode)
{
    SShadowNode entry;
    entry.m_node = node;
    entry.m_shadowMode = shadowMode;
    entry.m_filterType = filterType;
    m_shadowNodes.push_back(entry);
}

void EffectHandler::removeShadowNode(scene::ISceneNode* node)
{
    SShadowNode key;
    key.m_node = node;
    // binary_search sorts the array first unless it is still sorted.
    const s32 index = m_shadowNodes.binary_search(key);
    if (index >= 0)
        m_shadowNodes.erase(u32(index));
}

// The search keeps each node listed once; the appended node sits at the end until the next search
// re-sorts.
void EffectHandler::addNodeToDepthPass(scene::ISceneNode* node)
{
    if (m_depthPassNodes.binary_search(node) < 0)
        m_depthPassNodes.push_back(node);
}

void EffectHandler::removeNodeFromDepthPass(scene::ISceneNode* node)
{
    const s32 index = m_depthPassNodes.binary_search(node);
    if (index >= 0)
        m_depthPassNodes.erase(u32(index));
}

void EffectHandler::enableDepthPass(bool enable) { m_depthPassEnabled = enable; }

// Maps are shared by name: resolution 1024 gives XEFFECTS_SM_1024, the secondary one
// XEFFECTS_SM_1024_2. Two float channels hold depth and depth squared, 32 or 16 bits each as
// chosen at construction. The log level is restored on every path, including when creation returns
// null.
video::ITexture* EffectHandler::getShadowMapTexture(u32 resolution, bool secondary)
{
    core::stringc name = "XEFFECTS_SM_";
    name += resolution;
    if (secondary)
        name += "_2";

    // A miss makes the driver try a file of that name: keep that out of the log.
    ILogger* logger = m_device ? m_device->getLogger() : nullptr;
    const ELOG_LEVEL saved = logger ? logger->getLogLevel() : ELL_NONE;
    if (logger)
        logger->setLogLevel(ELL_NONE);
    video::ITexture* map = m_driver->findTexture(name);
    if (!map)
        map = m_driver->getTexture(name);
    if (!map) {
        if (logger)
            logger->log("XEffects: Please ignore previous warning, it is harmless.", ELL_INFORMATION);
        map = m_driver->addRenderTargetTexture(core::dimension2du(resolution, resolution), name,
                                               m_use32BitDepth ? video::ECF_G32R32F : video::ECF_G16R16F);
    }
    if (logger)
        logger->setLogLevel(saved);
    return map;
}

// Raises the Phong shader's new-frame flag before each full scene draw, when both the manager and
// the shader exist.
void EffectHandler::drawScene()
{
    if (game.m_shaderManager && game.m_shaderManager->m_phong)
        game.m_shaderManager->m_phong->m_newFrame = true;
    m_sceneManager->drawAll();
}

bool EffectHandler::StillRoomKey::operator==(const StillRoomKey& o) const
{
    return animationPasses == o.animationPasses && videoFrames == o.videoFrames && camera == o.camera && cameraPosition == o.cameraPosition &&
           cameraTarget == o.cameraTarget && projection == o.projection && screen == o.screen &&
           levelInfo == o.levelInfo && lights == o.lights && nodes == o.nodes && rootChildren == o.rootChildren &&
           mapResolution == o.mapResolution && lightView == o.lightView && shadowsDisabled == o.shadowsDisabled;
}

// Only the first light's resolution and view enter the key; with no light they stay zero and
// identity. rootChildren catches nodes added or removed directly under the root.
EffectHandler::StillRoomKey EffectHandler::stillRoomKey(scene::ICameraSceneNode* camera) const
{
    StillRoomKey key;
    key.animationPasses = animationPassCount();
    // A clip keeps playing on real time behind a screen (a television in the room).
    key.videoFrames = game.m_videoMaster ? game.m_videoMaster->m_framesCopied : 0;
    key.camera = camera;
    key.cameraPosition = camera->getAbsolutePosition();
    key.cameraTarget = camera->getTarget();
    key.projection = camera->getProjectionMatrix();
    key.screen = m_driver->getScreenSize();
    key.levelInfo = game.m_levelManager ? game.m_levelManager->m_levelInfo : nullptr;
    key.lights = m_shadowLights.size();
    key.nodes = m_shadowNodes.size();
    key.rootChildren = m_sceneManager->getRootSceneNode()->getChildren().size();
    if (key.lights) {
        key.mapResolution = m_shadowLights[0].m_mapResolution;
        key.lightView = m_shadowLights[0].m_viewMatrix;
    }
    key.shadowsDisabled = m_shadowsDisabled;
    return key;
}

void EffectHandler::draw(video::ITexture*)
{
    IrrlichtDevice* device = game.getDevice() ? game.getDevice() : m_device;
    if (!device)
        return;
    m_sceneManager = device->getSceneManager();
    scene::ICameraSceneNode* camera = m_sceneManager->getActiveCamera();
    if (!camera)
        return;

    // Behind a screen over a frozen world the room looks the same frame after
    // frame: draw it once into a picture and lay that down until it changes. A
    // scene animated since the last frame (the title menu, the credits) is drawn
    // as it is.
    const u32 passes = animationPassCount();
    // Settling needs the same pass count on two frames in a row: when the count stops at 7, the
    // frame that first sees 7 still draws directly and the next one builds the picture.
    const bool settled = passes == m_passesSeen;
    m_passesSeen = passes;
    if (m_worldStill && settled && m_reuseStillRoom && !m_effectsUnsupported) {
        // Rebuilt when there is no valid picture or anything in the key changed, such as the
        // camera moving or a node being added under the root.
        if (!m_stillRoomValid || !(stillRoomKey(camera) == m_stillRoomKey)) {
            m_stillRoomValid = false;
            const core::dimension2du screen = m_driver->getScreenSize();
            // A screen resize drops the old target; if a new one cannot be made at the screen's
            // size, the picture stays invalid and the room is drawn directly below.
            if (m_stillRoom && m_stillRoom->getSize() != screen) {
                m_driver->removeTexture(m_stillRoom);
                m_stillRoom = nullptr;
            }
            if (!m_stillRoom)
                m_stillRoom = m_driver->addRenderTargetTexture(screen, "#still room", video::ECF_A8R8G8B8);
            if (m_stillRoom && m_stillRoom->getSize() == screen) {
                drawRoom(camera, m_stillRoom);
                // Taken after drawing: the light may have just followed the camera.
                m_stillRoomKey = stillRoomKey(camera);
                m_stillRoomValid = true;
            }
        }
        if (m_stillRoomValid) {
            drawStillRoom();
            return;
        }
    } else {
        // Any frame that does not qualify forgets the picture, so the next still stretch starts
        // from a fresh one.
        m_stillRoomValid = false;
    }
    drawRoom(camera, nullptr);
}

void EffectHandler::drawRoom(scene::ICameraSceneNode* camera, video::ITexture* target)
{
    ++m_roomDraws;
    // Without shader support only the shadow pass goes; the scene is still drawn.
    if (m_shadowsDisabled || m_effectsUnsupported) {
        m_inShadowPass = false;
        if (target)
            m_driver->setRenderTarget(target, true, true, video::SColor(255, 0, 0, 0));
        drawScene();
        if (target)
            m_driver->setRenderTarget(static_cast<video::ITexture*>(nullptr), false, false);
        return;
    }

    IrrlichtDevice* device = game.getDevice() ? game.getDevice() : m_device;
    // The camera is registered, animated and rendered ahead of the shadow pass so its target is
    // this frame's when the light follows it; rendering it sets the driver's view and projection,
    // which the shadow pass overwrites with the light's and drawAll sets again.
    camera->OnRegisterSceneNode();
    // OnAnimate takes the engine's clock: animators measure time from it.
    camera->OnAnimate(device->getTimer()->getTime());
    camera->render();

    m_inShadowPass = true;
    shadowPass(camera);
    m_inShadowPass = false;
    // The frame loop's beginScene has cleared the frame already; it needs clearing
    // again only when a light without a map drew its casters into it.
    const bool clear = target || m_shadowIntoFrame;
    // The picture is cleared to opaque black, the frame buffer to transparent black.
    m_driver->setRenderTarget(target, clear, clear, video::SColor(target ? 0xff000000 : 0x00000000));
    drawScene();
    if (target)
        m_driver->setRenderTarget(static_cast<video::ITexture*>(nullptr), false, false);
}

void EffectHandler::shadowPass(scene::ICameraSceneNode* camera)
{
    // Counters reset first, so an early return for no lights or no nodes still reports zero
    // casters and no drawing into the frame.
    m_castersDrawn = 0;
    m_shadowIntoFrame = false;
    const f32 delta = game.getDeltaTime();
    const u32 lightCount = m_shadowLights.size();
    const u32 nodeCount = m_shadowNodes.size();
    if (!lightCount || !nodeCount)
        return;
    // Without level data the direction points up, so a refit puts the light 400 units below its
    // target, lightward Y is positive and the sweep stays off.
    core::vector3df direction(0, 1, 0);
    if (game.m_levelManager && game.m_levelManager->m_levelInfo) {
        const LevelInfo* info = game.m_levelManager->m_levelInfo;
        direction = (info->m_shadowLightTarget - info->m_shadowLightPosition).normalize();
    }
    // A caster's shadow lands along the light, down to the lowest receiver: one
    // whose box swept that far stays outside the camera's view shades nothing
    // that is seen.
    f32 floor = FLT_MAX;
    core::matrix4 cameraViewProjection;
    // floor stays FLT_MAX when no node receives, which also keeps the sweep off.
    if (m_cullToCameraView) {
        for (u32 i = 0; i < nodeCount; ++i) {
            const SShadowNode& n = m_shadowNodes[i];
            if (n.m_node && (n.m_shadowMode == ESM_RECEIVE_ONLY || n.m_shadowMode == ESM_CAST_AND_RECEIVE))
                floor = std::min(floor, n.m_node->getTransformedBoundingBox().MinEdge.Y);
        }
        cameraViewProjection = camera->getProjectionMatrix() * camera->getViewMatrix();
    }
    for (u32 l = 0; l < lightCount; ++l) {
        SShadowLight& light = m_shadowLights[l];
        // The countdown starts at 1 and loses the frame's delta once per light: at 0.016 s with
        // one light it is below zero after 63 passes, the 64th refits the light 400 units back
        // from the camera's target along the level's direction, and the countdown returns to 1.
        if (m_lightRefreshCountdown < 0.f) {
            light.m_target = camera->getTarget();
            light.m_position = light.m_target - direction * 400.f;
            light.updateViewMatrix();
            m_lightRefreshCountdown = 1.f;
        }
        m_lightRefreshCountdown -= delta;
        const core::vector3df lightward = (light.m_target - light.m_position).normalize();
        // The sweep needs a receiver floor and a light leaning downward by more than 0.1 in Y; as
        // Y nears zero, drop / -Y in shadowOutOfView grows without bound.
        const bool sweep = m_cullToCameraView && floor < FLT_MAX && lightward.Y < -0.1f;
        if (m_depthCallback)
            m_depthCallback->m_farValue = light.m_farValue;
        m_driver->setTransform(video::ETS_VIEW, light.m_viewMatrix);
        m_driver->setTransform(video::ETS_PROJECTION, light.m_projectionMatrix);
        const core::matrix4 viewProjection = light.m_projectionMatrix * light.m_viewMatrix;

        video::ITexture* map = getShadowMapTexture(light.m_mapResolution, false);
        // Into a map, each texel keeps the least depth drawn on it; drawn into the
        // frame (no map), the depth buffer sorts them.
        m_nearestByBlending = map && m_minBlendShadows;
        // Cleared to white so untouched texels read as farthest; the depth buffer is cleared only
        // when it will be tested. A null map draws into the frame buffer, which is noted so
        // drawRoom clears it afterwards.
        m_driver->setRenderTarget(map, true, !m_nearestByBlending, video::SColor(0xffffffff));
        if (!map)
            m_shadowIntoFrame = true;
        // The engine sets the blend equation only when a material's blend
        // operation differs from the last one drawn, and never sets it back for
        // the 2D and transparent draws that follow: set it here, and undo it below.
        if (m_nearestByBlending)
            glBlendEquation(GL_MIN);
        for (u32 i = 0; i < nodeCount && i < m_shadowNodes.size(); ++i) {
            const E_SHADOW_MODE mode = m_shadowNodes[i].m_shadowMode;
            if ((mode == ESM_CAST_ONLY || mode == ESM_CAST_AND_RECEIVE) &&
                !(m_cullToLightView && outsideLightView(m_shadowNodes[i].m_node, viewProjection)) &&
                !(sweep && shadowOutOfView(m_shadowNodes[i].m_node, lightward, floor, cameraViewProjection)))
                RenderCastingShadowNode(i, camera);
        }
        if (m_nearestByBlending)
            glBlendEquation(GL_FUNC_ADD);
        // With several lights, m_shadowMap ends as the last light's map.
        m_shadowMap = map;
    }
}

void EffectHandler::drawStillRoom()
{
    m_inShadowPass = false;
    // Texel for pixel: the 2D defaults filter, and the engine's 2D drawing sits a
    // fraction of a pixel off, which would soften every edge of the room.
    video::SMaterialLayer& layer = m_driver->getMaterial2D().TextureLayer[0];
    const bool bilinear = layer.BilinearFilter, trilinear = layer.TrilinearFilter;
    const u8 anisotropic = layer.AnisotropicFilter;
    layer.BilinearFilter = layer.TrilinearFilter = false;
    layer.AnisotropicFilter = 0;
    m_driver->draw2DImage(m_stillRoom, core::position2di(0, 0));
    layer.BilinearFilter = bilinear;
    layer.TrilinearFilter = trilinear;
    layer.AnisotropicFilter = anisotropic;
}

namespace {
// True when all eight corners lie beyond the same side of the clip volume.
bool beyondOneSide(const core::vector3df (&corners)[8], const core::matrix4& toClip)
{
    // Each bit is one clip plane: x below -w, x above w, then the same for y and z. common starts
    // with all six and keeps only the planes every corner lies beyond; one corner past the right
    // plane and another past the top plane leave zero, and the box counts as not outside.
    u32 common = 0x3f;
    for (const core::vector3df& corner : corners) {
        f32 c[4];
        toClip.transformVect(c, corner);
        const f32 w = c[3];
        const u32 sides = (c[0] < -w) | (c[0] > w) << 1 | (c[1] < -w) << 2 | (c[1] > w) << 3 | (c[2] < -w) << 4 |
                          (c[2] > w) << 5;
        common &= sides;
        if (!common)
            return false;
    }
    return true;
}
} // namespace

// The local box goes through the node's absolute transform and then the light's view-projection,
// so one product brings each corner into clip space.
bool EffectHandler::outsideLightView(scene::ISceneNode* node, const core::matrix4& viewProjection)
{
    if (!node || node->getAutomaticCulling() == scene::EAC_OFF)
        return false;
    const core::matrix4 toClip = viewProjection * node->getAbsoluteTransformation();
    core::vector3df corners[8];
    node->getBoundingBox().getEdges(corners);
    return beyondOneSide(corners, toClip);
}

bool EffectHandler::shadowOutOfView(scene::ISceneNode* node, const core::vector3df& direction, f32 floor,
                                    const core::matrix4& viewProjection)
{
    if (!node || node->getAutomaticCulling() == scene::EAC_OFF || direction.Y >= 0.f)
        return false;
    // Example: a box with its bottom at 5 over a floor at 1, under direction (0.6,-0.8,0): drop 4,
    // scale 4/0.8 = 5, shift (3,-4,0); the box grows to hold its copy moved by that shift,
    // reaching the floor. A box already at or below the floor is tested as it is.
    core::aabbox3df box = node->getTransformedBoundingBox();
    const f32 drop = box.MinEdge.Y - floor;
    if (drop > 0.f) {
        const core::vector3df far = direction * (drop / -direction.Y);
        box.addInternalBox(core::aabbox3df(box.MinEdge + far, box.MaxEdge + far));
    }
    core::vector3df corners[8];
    box.getEdges(corners);
    return beyondOneSide(corners, viewProjection);
}

// Every material's type, blend operation, depth test and depth write are saved, the depth material
// is swapped in (the alpha-ref one only for alpha-ref materials), and all are restored after the
// draw, whether or not the node was visible. drawowner names the node during its render so the
// depth callback gathers that node's joints.
void EffectHandler::RenderCastingShadowNode(u32 index, scene::ICameraSceneNode*)
{
    scene::ISceneNode* node = m_shadowNodes[index].m_node;
    if (!node)
        return;
    const u32 count = node->getMaterialCount();
    struct Saved {
        s32 type;
        video::E_BLEND_OPERATION blend;
        u8 zBuffer;
        bool zWrite;
    };
    std::vector<Saved> saved;
    saved.reserve(count);
    for (u32 m = 0; m < count; ++m) {
        video::SMaterial& material = node->getMaterial(m);
        saved.push_back({material.MaterialType, video::E_BLEND_OPERATION(material.BlendOperation), u8(material.ZBuffer),
                         material.ZWriteEnable});
        material.MaterialType = video::E_MATERIAL_TYPE(
            material.MaterialType == video::EMT_TRANSPARENT_ALPHA_CHANNEL_REF ? m_depthAlphaRefMaterial
                                                                               : m_depthMaterial);
        if (m_nearestByBlending) {
            // The map keeps the nearest depth by itself: no depth buffer to clear and test.
            material.BlendOperation = video::EBO_MIN;
            material.ZBuffer = video::ECFN_NEVER;
            material.ZWriteEnable = false;
        }
    }
    if (node->isVisible()) {
        ++m_castersDrawn;
        drawowner::setCurrent(node);
        node->render();
        drawowner::setCurrent(nullptr);
    }
    for (u32 m = 0; m < count; ++m) {
        video::SMaterial& material = node->getMaterial(m);
        material.MaterialType = video::E_MATERIAL_TYPE(saved[m].type);
        material.BlendOperation = saved[m].blend;
        material.ZBuffer = saved[m].zBuffer;
        material.ZWriteEnable = saved[m].zWrite;
    }
}
