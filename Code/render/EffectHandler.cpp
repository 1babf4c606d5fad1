#include "render/EffectHandler.h"

#include "levels/LevelInfo.h"
#include "levels/LevelManager.h"
#include "render/CShaderPreprocessor.h"
#include "render/DepthShaderCB.h"
#include "render/ShaderManager.h"
#include "render/ShaderPhong.h"
#include "shell/Game.h"
#include "shell/engine/DrawOwner.h"

using namespace irr;

SShadowLight::SShadowLight(u32 mapResolution, const core::vector3df& position, const core::vector3df& target,
                           video::SColorf colour, f32 nearValue, f32 farValue, f32 width)
    : m_colour(colour), m_position(position), m_target(target), m_farValue(1.f), m_mapResolution(mapResolution)
{
    updateViewMatrix();
    m_projectionMatrix.buildProjectionMatrixOrthoLH(width, width, nearValue, farValue);
}

void SShadowLight::updateViewMatrix()
{
    // Looking straight down y the usual up vector is degenerate.
    const core::vector3df up = (m_position - m_target).dotProduct(core::vector3df(1, 0, 1)) == 0.f
                                   ? core::vector3df(0, 0, 1)
                                   : core::vector3df(0, 1, 0);
    m_viewMatrix.buildCameraLookAtMatrixLH(m_position, m_target, up);
}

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

void EffectHandler::drawScene()
{
    if (game.m_shaderManager && game.m_shaderManager->m_phong)
        game.m_shaderManager->m_phong->m_newFrame = true;
    m_sceneManager->drawAll();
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

    // Without shader support only the shadow pass goes; the scene is still drawn.
    if (m_shadowsDisabled || m_effectsUnsupported) {
        m_inShadowPass = false;
        drawScene();
        return;
    }

    const f32 delta = game.getDeltaTime();
    camera->OnRegisterSceneNode();
    // OnAnimate takes the engine's clock: animators measure time from it.
    camera->OnAnimate(device->getTimer()->getTime());
    camera->render();

    m_inShadowPass = true;
    const u32 lightCount = m_shadowLights.size();
    const u32 nodeCount = m_shadowNodes.size();
    if (lightCount && nodeCount) {
        core::vector3df direction(0, 1, 0);
        if (game.m_levelManager && game.m_levelManager->m_levelInfo) {
            const LevelInfo* info = game.m_levelManager->m_levelInfo;
            direction = (info->m_shadowLightTarget - info->m_shadowLightPosition).normalize();
        }
        for (u32 l = 0; l < lightCount; ++l) {
            SShadowLight& light = m_shadowLights[l];
            if (m_lightRefreshCountdown < 0.f) {
                light.m_target = camera->getTarget();
                light.m_position = light.m_target - direction * 400.f;
                light.updateViewMatrix();
                m_lightRefreshCountdown = 1.f;
            }
            m_lightRefreshCountdown -= delta;
            if (m_depthCallback)
                m_depthCallback->m_farValue = light.m_farValue;
            m_driver->setTransform(video::ETS_VIEW, light.m_viewMatrix);
            m_driver->setTransform(video::ETS_PROJECTION, light.m_projectionMatrix);

            video::ITexture* map = getShadowMapTexture(light.m_mapResolution, false);
            m_driver->setRenderTarget(map, true, true, video::SColor(0xffffffff));
            for (u32 i = 0; i < nodeCount && i < m_shadowNodes.size(); ++i) {
                const E_SHADOW_MODE mode = m_shadowNodes[i].m_shadowMode;
                if (mode == ESM_CAST_ONLY || mode == ESM_CAST_AND_RECEIVE)
                    RenderCastingShadowNode(i, camera);
            }
            m_shadowMap = map;
        }
    }
    m_inShadowPass = false;
    m_driver->setRenderTarget(nullptr, true, true, video::SColor(0x00000000));
    drawScene();
}

void EffectHandler::RenderCastingShadowNode(u32 index, scene::ICameraSceneNode*)
{
    scene::ISceneNode* node = m_shadowNodes[index].m_node;
    if (!node)
        return;
    const u32 count = node->getMaterialCount();
    core::array<s32> saved(count);
    for (u32 m = 0; m < count; ++m) {
        video::SMaterial& material = node->getMaterial(m);
        saved.push_back(material.MaterialType);
        material.MaterialType = video::E_MATERIAL_TYPE(
            material.MaterialType == video::EMT_TRANSPARENT_ALPHA_CHANNEL_REF ? m_depthAlphaRefMaterial
                                                                               : m_depthMaterial);
    }
    if (node->isVisible()) {
        drawowner::setCurrent(node);
        node->render();
        drawowner::setCurrent(nullptr);
    }
    for (u32 m = 0; m < count; ++m)
        node->getMaterial(m).MaterialType = video::E_MATERIAL_TYPE(saved[m]);
}
