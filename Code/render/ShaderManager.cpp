/*
 * Creates the game's material types and returns them for small enum ids: the Phong set through a
 * ShaderPhong, a circle-wipe material, four particle materials and four highlight textures.
 * getShader returns fixed engine materials whenever the shader level, copied from ShaderPhong at
 * construction, is below 2. CircleShader and ParticleShader are constant callbacks that read
 * global game state at draw time. The free functions choose an anisotropic filter level, dropping
 * to 1 on software rasterizers, and apply it to every texture layer except the shadow map.
 */
#include "render/ShaderManager.h"

#include "levels/LevelManager.h"
#include "render/ShaderCommon.h"
#include "render/ShaderPhong.h"
#include "shell/Game.h"
#include "shell/engine/DrawOwner.h"

#include <GL/gl.h>
#include <cstring>

using namespace irr;

void CircleShader::OnSetConstants(video::IMaterialRendererServices* services, s32)
{
    // A screen height of zero gives an aspect of 1 instead of a division by zero.
    const f32 aspect = game.m_screenHeight ? f32(game.m_screenWidth) / f32(game.m_screenHeight) : 1.f;
    const f32 alpha = game.m_levelManager ? game.m_levelManager->m_transitionAlpha : 0.f;
    // Alpha 0 gives 2, alpha 0.5 gives 1, and alpha 0.96 gives 0.08, which the check below snaps
    // to 0; alpha above 1 goes negative and is also snapped to 0.
    f32 circleSize = 2.f * (1.f - alpha);
    if (circleSize < 0.1f)
        circleSize = 0.f;
    services->setPixelShaderConstant("aspect", &aspect, 1);
    services->setPixelShaderConstant("circleSize", &circleSize, 1);
}

void ParticleShader::OnSetConstants(video::IMaterialRendererServices* services, s32)
{
    video::IVideoDriver* driver = services->getVideoDriver();
    // Projection times view times world, so the world transform applies first.
    core::matrix4 worldViewProj = driver->getTransform(video::ETS_PROJECTION);
    worldViewProj *= driver->getTransform(video::ETS_VIEW);
    worldViewProj *= driver->getTransform(video::ETS_WORLD);
    services->setVertexShaderConstant("mWorldViewProj", worldViewProj.pointer(), 16);

    // The particle node itself, or the owner that adopted it.
    scene::ISceneNode* owner = drawowner::current();
    if (!owner || owner->getType() != scene::ESNT_PARTICLE_SYSTEM)
        owner = drawowner::currentOwner();
    if (!owner || owner->getType() != scene::ESNT_PARTICLE_SYSTEM)
        return;
    // All four particle materials share this callback, so the flag, set when material 0 uses the
    // additive type, is how the pixel program tells blending modes apart.
    const f32 additive = owner->getMaterialCount() > 0 && game.m_shaderManager &&
                                 owner->getMaterial(0).MaterialType == game.m_shaderManager->m_particleAdditive
                             ? 1.f
                             : 0.f;
    services->setPixelShaderConstant("additive", &additive, 1);
}

ShaderManager::ShaderManager()
{
    m_phong = new ShaderPhong();
    // Copied only once; ShaderPhong::level() reads this copy whenever the manager exists.
    m_shaderLevel = m_phong->m_shaderLevel;
    m_circleCallback = new CircleShader();
    m_particleCallback = new ParticleShader();

    IrrlichtDevice* device = game.getDevice();
    // Without a device or driver, the highlight textures stay null and getTexture returns null for
    // every colour.
    if (video::IVideoDriver* driver = device ? device->getVideoDriver() : nullptr) {
        const char* files[4] = {"Content/Models/House/PhongInRange.png", "Content/Models/House/PhongSuspicious.png",
                                "Content/Models/House/PhongImportant.png", "Content/Models/House/PhongGrabbed.png"};
        for (int i = 0; i < 4; ++i)
            m_highlightTextures[i] = driver->getTexture(files[i]);
    }

    // Every material here uses 2.0 targets and the same entry points; a missing file makes that
    // type -1.
    auto build = [&](const char* base, video::IShaderConstantSetCallBack* callback, video::E_MATERIAL_TYPE type) {
        return buildShaderFromFiles(device, {base, "BasicVS", video::EVST_VS_2_0, "MyShader", video::EPST_PS_2_0,
                                             callback, type, 0});
    };
    m_circleMaterial = build("Content/Shaders/CircleShader", m_circleCallback, video::EMT_TRANSPARENT_ALPHA_CHANNEL);
    const char* particles = "Content/Shaders/ParticleShader";
    // The same files are compiled four times over different base materials, so blending differs
    // while the program and callback stay shared.
    m_particleAlpha = build(particles, m_particleCallback, video::EMT_TRANSPARENT_ALPHA_CHANNEL);
    m_particleAdditive = build(particles, m_particleCallback, video::EMT_TRANSPARENT_ADD_COLOR);
    m_particleAlphaRef = build(particles, m_particleCallback, video::EMT_TRANSPARENT_ALPHA_CHANNEL_REF);
    m_particleOpaque = build(particles, m_particleCallback, video::EMT_SOLID);
}

ShaderManager::~ShaderManager()
{
    // Each drop releases the reference that `new` gave; the materials built with these callbacks
    // may still hold their own references.
    m_phong->drop();
    m_circleCallback->drop();
    m_particleCallback->drop();
}

s32 ShaderManager::getShader(eShader id) const
{
    // Both level 2, the basic programs, and level 3, the full programs, count as shader levels.
    const bool shaders = m_shaderLevel >= 2;
    switch (id) {
    case SHADER_PHONG:
        return shaders ? m_phong->m_phongMaterial : video::EMT_SOLID;
    case SHADER_PHONG_PLAYER_ALPHA:
        return shaders ? m_phong->m_playerAlphaMaterial : video::EMT_TRANSPARENT_ADD_COLOR;
    case SHADER_INVISIBLE:
        return shaders ? m_phong->m_invisibleMaterial : video::EMT_TRANSPARENT_ALPHA_CHANNEL;
    case SHADER_PHONG_TRANSPARENT:
        return shaders ? m_phong->m_transparentMaterial : video::EMT_TRANSPARENT_ALPHA_CHANNEL;
    case SHADER_PHONG_ALT:
        return shaders ? m_phong->m_altMaterial : video::EMT_SOLID;
    }
    // An id outside the enum returns a solid engine material.
    return video::EMT_SOLID;
}

s32 ShaderManager::getParticleShader(eParticleBlendType type) const
{
    switch (type) {
    case PARTICLE_ALPHA_BLEND:
        return m_particleAlpha;
    case PARTICLE_NON_PREMULTIPLIED:
        return m_particleAlphaRef;
    case PARTICLE_ADDITIVE:
        return m_particleAdditive;
    case PARTICLE_MODULATE:
        // Modulate uses a fixed engine material, so ParticleShader sets no constants for it.
        return video::EMT_TRANSPARENT_ALPHA_CHANNEL_REF;
    default:
        // PARTICLE_OPAQUE and any unlisted value use the opaque shader material.
        return m_particleOpaque;
    }
}

video::ITexture* ShaderManager::getTexture(eObjectColor colour) const
{
    switch (colour) {
    case COLOR_IN_RANGE:
        return m_highlightTextures[0];
    case COLOR_SUSPICIOUS:
        return m_highlightTextures[1];
    case COLOR_IMPORTANT:
        return m_highlightTextures[2];
    case COLOR_GRABBED:
        return m_highlightTextures[3];
    default:
        // COLOR_NONE and any value outside the enum have no texture.
        return nullptr;
    }
}

void filterPictureLayers(video::SMaterial& material, s32 driverMax, u8 wanted)
{
    // Clamps to the range [0, wanted]: driverMax 16 with wanted 255 gives 16, driverMax 8 with
    // wanted 4 gives 4, and a negative driverMax gives 0.
    const s32 level = driverMax < 0 ? 0 : (driverMax < s32(wanted) ? driverMax : s32(wanted));
    for (u32 layer = 0; layer < video::MATERIAL_MAX_TEXTURES; ++layer)
        material.TextureLayer[layer].AnisotropicFilter = layer == kShadowMapLayer ? 0 : u8(level);
}

static bool softwareRasterizer(const char* renderer)
{
    if (!renderer)
        return false;
    // Substring matching, so any renderer string that contains one of these names counts as a
    // software rasterizer.
    for (const char* name : {"llvmpipe", "softpipe", "swrast", "Software Rasterizer"})
        if (std::strstr(renderer, name))
            return true;
    return false;
}

s32 anisotropyFor(const char* renderer, s32 driverMax)
{
    // Mesa's software sampler walks the whole footprint of an edge-on triangle
    // at the smallest mip level: one such pixel took the kids' room to a frame
    // every ten seconds.
    if (driverMax <= 0 || softwareRasterizer(renderer))
        return 1;
    return driverMax;
}

s32 maxAnisotropy(video::IVideoDriver* driver)
{
    if (!driver)
        return 1;
    // glGetString needs the current OpenGL context, so other drivers pass null and only driverMax
    // decides.
    const char* renderer = driver->getDriverType() == video::EDT_OPENGL
                               ? reinterpret_cast<const char*>(glGetString(GL_RENDERER))
                               : nullptr;
    // If the driver does not report "MaxAnisotropy", the integer read is 0, which anisotropyFor
    // turns into 1.
    return anisotropyFor(renderer, driver->getDriverAttributes().getAttributeAsInt("MaxAnisotropy"));
}
