/*
 * ShaderPhong is the constant callback for every Phong material. CompileShader builds the full
 * programs with 3.0 targets; it falls back to the basic files with 2.0 targets when the full build
 * fails or the GL version starts with '1' or lower. It then wraps the materials built from the
 * full files in light-count switches and replaces failed types with engine materials. On each
 * draw, OnSetConstants refreshes the view-projection when m_newFrame is set, classifies the draw
 * owner, and uploads transforms, four light slots, joints, texture flags, alpha and highlight,
 * with shadow and directional-light constants only at the full level. UpdateVertexWeights packs
 * joint indices into vertex colours for card skinning.
 */
#include "render/ShaderPhong.h"

#include "levels/LevelInfo.h"
#include "levels/LevelManager.h"
#include "physics/ITideBodyNode.h"
#include "render/EffectHandler.h"
#include "render/RenderSeams.h"
#include "render/ShaderCommon.h"
#include "shell/Game.h"
#include "shell/engine/DrawOwner.h"

#include <GL/gl.h>

using namespace irr;

// Read by SetBones and UpdateVertexWeights, and reset by every CompileShader call.
bool USE_HARDWARE_SKINNING = true;

namespace {
const char* readGlVersion()
{
    IrrlichtDevice* device = game.getDevice();
    // Only the OpenGL driver has a context to ask.
    if (!device || device->getVideoDriver()->getDriverType() != video::EDT_OPENGL)
        return nullptr;
    // Needs a current OpenGL context.
    return reinterpret_cast<const char*>(glGetString(GL_VERSION));
}

// Only the first shadow light feeds the constants; without an effect handler or any shadow light,
// the callers use fixed fallbacks.
const SShadowLight* shadowLight0()
{
    if (!game.m_effectHandler || game.m_effectHandler->m_shadowLights.empty())
        return nullptr;
    return &game.m_effectHandler->m_shadowLights[0];
}

void setVertex(video::IMaterialRendererServices* s, const char* name, f32 value)
{
    s->setVertexShaderConstant(name, &value, 1);
}

void setPixel(video::IMaterialRendererServices* s, const char* name, f32 value)
{
    s->setPixelShaderConstant(name, &value, 1);
}

void setCameraPosition(video::IMaterialRendererServices* s, IrrlichtDevice* device)
{
    core::vector3df position;
    scene::ICameraSceneNode* camera = device ? device->getSceneManager()->getActiveCamera() : nullptr;
    if (camera)
        position = camera->getAbsolutePosition();
    // With no active camera, the position stays at the origin.
    s->setPixelShaderConstant("cameraPosition", &position.X, 3);
}
}

// Kept as a pointer so the version query can be replaced; a null pointer skips the version check
// entirely.
const char* (*ShaderPhong::s_glVersion)() = readGlVersion;

// Sized to the kMaxJoints × 16 floats that gatherJointMatrices may write.
ShaderPhong::ShaderPhong() : m_jointMatrices(new f32[kMaxJoints * 16])
{
    CompileShader();
}

ShaderPhong::~ShaderPhong() { delete[] m_jointMatrices; }

void ShaderPhong::CompileShader()
{
    m_device = game.getDevice();
    // The build lambdas capture vs and ps by reference, so lowering them in the fallback also
    // changes every later build, including the player-alpha, alt and light-count requests.
    video::E_VERTEX_SHADER_TYPE vs = video::EVST_VS_3_0;
    video::E_PIXEL_SHADER_TYPE ps = video::EPST_PS_3_0;
    auto build = [&](const char* base, video::E_MATERIAL_TYPE type, s32 userData) {
        return buildShaderFromFiles(m_device, {base, "BasicVS", vs, "CorvelPS", ps, this, type, userData});
    };
    const char* phong = "Content/Shaders/ShaderPhong";
    m_shaderLevel = 3;
    USE_HARDWARE_SKINNING = true; // a restart on better hardware may lift the basic level
    m_phongMaterial = build(phong, video::EMT_SOLID, SHADER_PHONG);
    m_transparentMaterial = build(phong, video::EMT_TRANSPARENT_ALPHA_CHANNEL, SHADER_PHONG_TRANSPARENT);
    m_invisibleMaterial = build("Content/Shaders/Invisible", video::EMT_TRANSPARENT_ALPHA_CHANNEL, SHADER_INVISIBLE);

    const char* version = s_glVersion ? s_glVersion() : nullptr;
    // A version such as "1.4 ..." triggers the fallback, while "2.1" or "4.6" does not; a failed
    // full Phong build falls back whatever the version.
    if (m_phongMaterial < 0 || (version && version[0] <= '1')) {
        m_shaderLevel = 2;
        USE_HARDWARE_SKINNING = false;
        // The basic level also turns shadows off in the effect handler.
        if (game.m_effectHandler)
            game.m_effectHandler->m_shadowsDisabled = true;
        vs = video::EVST_VS_2_0;
        ps = video::EPST_PS_2_0;
        const char* basic = "Content/Shaders/PhongBasic";
        m_phongMaterial = build(basic, video::EMT_SOLID, SHADER_PHONG);
        m_transparentMaterial = build(basic, video::EMT_TRANSPARENT_ALPHA_CHANNEL, SHADER_PHONG_TRANSPARENT);
        m_invisibleMaterial = build(basic, video::EMT_TRANSPARENT_ALPHA_CHANNEL, SHADER_INVISIBLE);
    }
    // Built from the full files at whichever targets are in effect, so at the basic level they
    // compile with 2.0 targets.
    m_playerAlphaMaterial = build(phong, video::EMT_TRANSPARENT_ALPHA_CHANNEL, SHADER_PHONG_PLAYER_ALPHA);
    m_altMaterial = build(phong, video::EMT_SOLID, SHADER_PHONG_ALT);

    // The programs built from the full Phong files draw with the frame's light count.
    auto perLights = [&](s32 type, const char* base, video::E_MATERIAL_TYPE baseType, s32 userData) {
        return switchByLightCount(m_device, {base, "BasicVS", vs, "CorvelPS", ps, this, baseType, userData}, type);
    };
    // At the basic level, Phong and transparent come from PhongBasic, so only materials built from
    // the full files are wrapped. The invisible material is never wrapped.
    if (m_shaderLevel == 3) {
        m_phongMaterial = perLights(m_phongMaterial, phong, video::EMT_SOLID, SHADER_PHONG);
        m_transparentMaterial =
            perLights(m_transparentMaterial, phong, video::EMT_TRANSPARENT_ALPHA_CHANNEL, SHADER_PHONG_TRANSPARENT);
    }
    m_playerAlphaMaterial =
        perLights(m_playerAlphaMaterial, phong, video::EMT_TRANSPARENT_ALPHA_CHANNEL, SHADER_PHONG_PLAYER_ALPHA);
    m_altMaterial = perLights(m_altMaterial, phong, video::EMT_SOLID, SHADER_PHONG_ALT);

    // A Phong material that still failed sets level 0, so ShaderManager::getShader returns engine
    // materials for every id.
    if (m_phongMaterial < 0) {
        m_shaderLevel = 0;
        m_phongMaterial = video::EMT_SOLID;
    }
    // Each remaining failure is swapped for an engine type, so no material id returned is
    // negative.
    if (m_transparentMaterial < 0)
        m_transparentMaterial = video::EMT_TRANSPARENT_ALPHA_CHANNEL;
    if (m_invisibleMaterial < 0)
        m_invisibleMaterial = video::EMT_TRANSPARENT_ALPHA_CHANNEL;
    if (m_playerAlphaMaterial < 0)
        m_playerAlphaMaterial = video::EMT_TRANSPARENT_ADD_COLOR;
    if (m_altMaterial < 0)
        m_altMaterial = video::EMT_SOLID;
}

s32 ShaderPhong::level() const
{
    // Uses the manager's copy of the level when a manager exists, otherwise this object's own
    // value.
    return game.m_shaderManager ? game.m_shaderManager->m_shaderLevel : m_shaderLevel;
}

void ShaderPhong::OnSetMaterial(const video::SMaterial& material) { m_material = &material; }

void ShaderPhong::OnSetConstants(video::IMaterialRendererServices* services, s32 userData)
{
    const s32 lvl = level();
    // Levels below 2 upload nothing at all.
    if (lvl < 2)
        return;
    // Only the first draw after m_newFrame is set recomputes the products; later draws reuse them.
    if (m_newFrame) {
        calculateViewProj();
        m_newFrame = false;
    }
    // Every Phong program gets the frame's constants, not only the first one drawn.
    SetPerFrameTransformations(services); // also "cameraPosition" at the full level
    SetLights(services);
    // This must run before SetBones, SetTransformations and SetSheen, which read the node pointers
    // it sets.
    LoadPresetNodes();
    SetBones(services, userData);
    SetTextureParameters(services);
    SetTransformations(services, userData);

    f32 alpha = 1.f;
    // The player-alpha material takes the player's override, invisible uses 0, and every other
    // material uses 1.
    if (userData == SHADER_PHONG_PLAYER_ALPHA)
        alpha = game.m_player ? game.m_player->getAlphaOverride() : 1.f;
    else if (userData == SHADER_INVISIBLE)
        alpha = 0.f;
    setPixel(services, "alphaOverride", alpha);
    SetSheen(services);
}

void ShaderPhong::calculateViewProj()
{
    video::IVideoDriver* driver = m_device ? m_device->getVideoDriver() : nullptr;
    if (driver) {
        // Projection times view; the world matrix is appended for each draw in SetTransformations.
        m_viewProj = driver->getTransform(video::ETS_PROJECTION);
        m_viewProj *= driver->getTransform(video::ETS_VIEW);
    }
    // Without a shadow light, the light matrix stays identity.
    m_lightViewProj.makeIdentity();
    if (const SShadowLight* light = shadowLight0())
        m_lightViewProj = light->m_projectionMatrix * light->m_viewMatrix;
}

void ShaderPhong::SetPerFrameTransformations(video::IMaterialRendererServices* services)
{
    const bool full = level() == 3;
    if (full)
        setCameraPosition(services, m_device);
    // The basic level receives only the view matrix.
    services->setVertexShaderConstant("view", services->getVideoDriver()->getTransform(video::ETS_VIEW).pointer(),
                                      16);
    if (!full)
        return;
    const SShadowLight* light = shadowLight0();
    setVertex(services, "MaxD", light ? light->m_farValue : 1.f);
    // Falls back to a far value of 1 and a map resolution of 1024 when there is no shadow light.
    setVertex(services, "MAPRES", light ? f32(light->m_mapResolution) : 1024.f);
}

void ShaderPhong::SetLights(video::IMaterialRendererServices* services)
{
    video::IVideoDriver* driver = services->getVideoDriver();
    const u32 lightCount = driver->getDynamicLightCount();
    // All four slots are always uploaded, whatever the light count.
    f32 colours[4][4], positions[4][4], falloffs[4], ranges[4];
    for (u32 i = 0; i < 4; ++i) {
        if (i < lightCount) {
            const video::SLight& light = driver->getDynamicLight(i);
            const f32 c[4] = {light.DiffuseColor.r, light.DiffuseColor.g, light.DiffuseColor.b, light.DiffuseColor.a};
            const f32 p[4] = {light.Position.X, light.Position.Y, light.Position.Z, 1.f};
            std::copy(c, c + 4, colours[i]);
            std::copy(p, p + 4, positions[i]);
            // Point lights are forced to a falloff of 1; other types send their own Falloff.
            falloffs[i] = light.Type == video::ELT_POINT ? 1.f : light.Falloff;
            // The range is 1.5 times the radius, so a radius of 10 sends 15.
            ranges[i] = light.Radius * 1.5f;
        } else {
            const f32 c[4] = {0.f, 0.f, 0.f, 1.f};
            // Unused slots are black, sit far away and have range 1.
            const f32 p[4] = {10000.f, 10000.f, 10000.f, 10000.f};
            std::copy(c, c + 4, colours[i]);
            std::copy(p, p + 4, positions[i]);
            falloffs[i] = 1.f;
            ranges[i] = 1.f;
        }
    }
    static const char* colourNames[4] = {"lightColors0", "lightColors1", "lightColors2", "lightColors3"};
    static const char* positionNames[4] = {"lightPositions0", "lightPositions1", "lightPositions2", "lightPositions3"};
    static const char* falloffNames[4] = {"lightFalloffs0", "lightFalloffs1", "lightFalloffs2", "lightFalloffs3"};
    static const char* rangeNames[4] = {"lightRanges0", "lightRanges1", "lightRanges2", "lightRanges3"};
    for (u32 i = 0; i < 4; ++i)
        services->setPixelShaderConstant(colourNames[i], colours[i], 4);
    for (u32 i = 0; i < 4; ++i) {
        services->setPixelShaderConstant(positionNames[i], positions[i], 4);
        setPixel(services, falloffNames[i], falloffs[i]);
        setPixel(services, rangeNames[i], ranges[i]);
    }

    static const char* samplers[4] = {"diffuseSampler", "NormalMapSampler", "SpecularMapSampler", "ShadowMapSampler"};
    // Texture units 0 to 3 match the layer order, with the shadow map on kShadowMapLayer.
    for (s32 unit = 0; unit < 4; ++unit)
        services->setPixelShaderConstant(samplers[unit], &unit, 1);

    video::SColorf ambient(0.f, 0.f, 0.f, 0.f);
    if (m_device)
        ambient = m_device->getSceneManager()->getAmbientLight();
    const f32 a[4] = {ambient.r, ambient.g, ambient.b, ambient.a};
    services->setPixelShaderConstant("ambientLightColor", a, 4);

    const LevelInfo* info = game.m_levelManager ? game.m_levelManager->m_levelInfo : nullptr;
    // The directional light is sent only at the full level with a level loaded; its direction runs
    // from the shadow light's position toward its target and is not normalised.
    if (info && level() == 3) {
        setPixel(services, "dtnlLight", 1.f);
        const f32 colour[3] = {0.2f, 0.2f, 0.2f};
        services->setPixelShaderConstant("dtnlLightColor", colour, 3);
        const core::vector3df direction = info->m_shadowLightTarget - info->m_shadowLightPosition;
        services->setPixelShaderConstant("dtnlLightDirection", &direction.X, 3);
    }
}

void ShaderPhong::LoadPresetNodes()
{
    // All node pointers are cleared on every draw, so nothing carries over from the previous
    // object.
    m_ownerNode = drawowner::currentOwner();
    m_physicsObject = nullptr;
    m_armsNode = nullptr;
    m_screenObject = nullptr;
    m_meshNode = nullptr;
    if (!m_ownerNode)
        return;
    const u32 type = m_ownerNode->getType();
    scene::ISceneNode* parent = m_ownerNode->getParent();
    if (type == rendernode::kPhysicsObject) {
        // dynamic_cast leaves the pointer null for a node that lacks the interface.
        m_physicsObject = dynamic_cast<IShadedObject*>(m_ownerNode);
    } else if (type == scene::ESNT_ANIMATED_MESH) {
        m_meshNode = static_cast<scene::IAnimatedMeshSceneNode*>(m_ownerNode);
        // An unregistered mesh node of a level object still draws as that object.
        if (parent && parent->getType() == rendernode::kPhysicsObject)
            m_physicsObject = dynamic_cast<IShadedObject*>(parent);
    } else if (type == scene::ESNT_MESH) {
        // A plain mesh whose parent is a screen object draws as that screen object.
        if (parent && parent->getType() == rendernode::kScreenObject)
            m_screenObject = dynamic_cast<IShadedScreenObject*>(parent);
    } else if (type == rendernode::kScreenObject) {
        m_screenObject = dynamic_cast<IShadedScreenObject*>(m_ownerNode);
    } else if (type == rendernode::kPlayerArms) {
        m_armsNode = dynamic_cast<IShadedArms*>(m_ownerNode);
    }
}

void ShaderPhong::SetBones(video::IMaterialRendererServices* services, s32 userData)
{
    // Joints are uploaded only at the full level with hardware skinning on, and only for the Phong
    // and transparent materials.
    if (!USE_HARDWARE_SKINNING || level() != 3 || (userData != SHADER_PHONG && userData != SHADER_PHONG_TRANSPARENT))
        return;
    const u32 count = gatherJointMatrices(skinNodeOf(m_ownerNode), m_jointMatrices);
    setSkinningConstants(services, m_jointMatrices, count);
}

void ShaderPhong::SetTextureParameters(video::IMaterialRendererServices* services)
{
    if (!m_material)
        return;
    // Both levels: an unbound sampler reads black, so untextured objects need the flag.
    setPixel(services, "diffuseTexEnabled", m_material->getTexture(0) ? 1.f : 0.f);
    if (level() != 3)
        return;
    setPixel(services, "normalTexEnabled", m_material->getTexture(1) ? 1.f : 0.f);
    // Content switches the specular map off with a second parameter of 700 or more.
    setPixel(services, "specularTexEnabled",
             m_material->getTexture(2) && m_material->MaterialTypeParam2 < 700.f ? 1.f : 0.f);
    // Without a bound map the sampler reads black: everything would be in shadow.
    setPixel(services, "shadowTexEnabled", m_material->getTexture(3) ? 1.f : 0.f);
    // The texture scale is fixed at 1.
    setVertex(services, "texScale", 1.f);
    setPixel(services, "specularPower", 64.f);
    // The specular power is fixed at 64; the material's Shininess sets the intensity instead.
    setPixel(services, "specularIntensity", m_material->Shininess);
}

void ShaderPhong::SetTransformations(video::IMaterialRendererServices* services, s32)
{
    video::IVideoDriver* driver = services->getVideoDriver();
    const core::matrix4& world = driver->getTransform(video::ETS_WORLD);
    services->setVertexShaderConstant("world", world.pointer(), 16);
    // The world matrix applies first, then the frame's view-projection.
    const core::matrix4 worldViewProj = m_viewProj * world;
    services->setVertexShaderConstant("mWorldViewProj", worldViewProj.pointer(), 16);
    if (level() != 3)
        return;
    const core::matrix4 lightWorldViewProj = m_lightViewProj * world;
    services->setVertexShaderConstant("mWorldViewProj2", lightWorldViewProj.pointer(), 16);

    core::vector3df lightPos;
    if (const SShadowLight* light = shadowLight0())
        lightPos = light->m_position;
    // The shadow light's position is moved into the object's space, using the physics object's own
    // inverse transform when there is one, otherwise the inverse of the world matrix.
    if (m_physicsObject) {
        m_physicsObject->getShadedInverseTransform().transformVect(lightPos);
    } else {
        world.getInverse(m_invWorld);
        m_invWorld.transformVect(lightPos);
    }
    services->setVertexShaderConstant("LightPos", &lightPos.X, 3);
}

bool ShaderPhong::SetColor(video::IMaterialRendererServices* services, eObjectColor colour)
{
    // Rows are indexed by eObjectColor: row 1, in range, is green; row 2, grabbed, is white; row
    // 3, suspicious, is red; row 4, important, is yellow. Row 0 is never used.
    static const f32 colours[5][4] = {
        {0.f, 0.f, 0.f, 0.f}, {0.3f, 1.f, 0.3f, 1.f}, {1.f, 1.f, 1.f, 1.f}, {1.f, 0.3f, 0.3f, 1.f}, {0.75f, 0.75f, 0.2f, 1.f}};
    // Rejects none and any value outside the enum before indexing the table, and returns false so
    // the caller leaves the highlight off.
    if (colour <= COLOR_NONE || colour > COLOR_IMPORTANT)
        return false;
    services->setPixelShaderConstant("highlightColor", colours[colour], 4);
    return true;
}

void ShaderPhong::SetSheen(video::IMaterialRendererServices* services)
{
    bool highlighted = false;
    if (m_physicsObject)
        highlighted = SetColor(services, eObjectColor(m_physicsObject->getShadedHighlight()));
    if (m_armsNode && m_armsNode->isShadedGrabbing())
        highlighted = SetColor(services, COLOR_GRABBED) || highlighted;
    // The screen object's colour is uploaded last when it has one. When there is no owner node,
    // "isHighlighted" is not uploaded at all.
    if ((m_screenObject && SetColor(services, eObjectColor(m_screenObject->getShadedHighlight()))) || highlighted)
        setPixel(services, "isHighlighted", 1.f);
    else if (m_ownerNode)
        setPixel(services, "isHighlighted", 0.f);
}

// Stores up to four joint indices per vertex in its colour channels, writing joint j as j + 1 so
// that 0 means an empty channel. For example, a vertex weighted by joints 0 and 5 gets red 1 and
// green 6; a fifth weight is ignored.
void UpdateVertexWeights(scene::IAnimatedMesh* mesh)
{
    if (!USE_HARDWARE_SKINNING || !mesh)
        return;
    // Asks for frame 0 to make sure the mesh yields a frame before its buffers are changed.
    scene::IMesh* frame = mesh->getMesh(0, 255, -1, -1);
    if (mesh->getMeshType() != scene::EAMT_SKINNED || !frame)
        return;
    auto* skinned = static_cast<scene::ISkinnedMesh*>(mesh);
    auto& buffers = skinned->getMeshBuffers();
    // All colours are cleared first, so every channel starts empty before joints are assigned.
    for (u32 b = 0; b < buffers.size(); ++b)
        for (u32 v = 0; v < buffers[b]->getVertexCount(); ++v)
            buffers[b]->getVertex(v)->Color.color = 0;

    auto& joints = skinned->getAllJoints();
    for (u32 j = 0; j < joints.size(); ++j) {
        const u8 k = u8(j + 1);
        const auto& weights = joints[j]->Weights;
        for (u32 w = 0; w < weights.size(); ++w) {
            const auto& weight = weights[w];
            // Joint data of a broken file may name vertices that do not exist.
            if (weight.buffer_id >= buffers.size() || weight.vertex_id >= buffers[weight.buffer_id]->getVertexCount())
                continue;
            video::SColor& colour = buffers[weight.buffer_id]->getVertex(weight.vertex_id)->Color;
            if (colour.getRed() == 0)
                colour.setRed(k);
            else if (colour.getGreen() == 0)
                colour.setGreen(k);
            else if (colour.getBlue() == 0)
                colour.setBlue(k);
            else if (colour.getAlpha() == 0)
                colour.setAlpha(k);
        }
    }
    // Marks the skinned mesh for hardware skinning once the indices are in place.
    skinned->setHardwareSkinning(true);
}
