#pragma once
#include <irrlicht.h>

class ShaderPhong;

enum eShader {
    SHADER_PHONG = 0,
    SHADER_PHONG_PLAYER_ALPHA,
    SHADER_INVISIBLE,
    SHADER_PHONG_TRANSPARENT,
    SHADER_PHONG_ALT
};

enum eParticleBlendType {
    PARTICLE_OPAQUE = 0,
    PARTICLE_ALPHA_BLEND,
    PARTICLE_NON_PREMULTIPLIED,
    PARTICLE_ADDITIVE,
    PARTICLE_MODULATE
};

// Fixed to int: a number outside the list is still a value the guards can refuse.
enum eObjectColor : int { COLOR_NONE = 0, COLOR_IN_RANGE, COLOR_GRABBED, COLOR_SUSPICIOUS, COLOR_IMPORTANT };

// The circle wipe of level transitions.
class CircleShader : public irr::video::IShaderConstantSetCallBack {
public:
    void OnSetMaterial(const irr::video::SMaterial& material) override { m_material = &material; }
    void OnSetConstants(irr::video::IMaterialRendererServices* services, irr::s32 userData) override;
    const irr::video::SMaterial* m_material = nullptr;
};

// Particles: the transform, and whether the system blends additively.
class ParticleShader : public irr::video::IShaderConstantSetCallBack {
public:
    void OnSetMaterial(const irr::video::SMaterial& material) override { m_material = &material; }
    void OnSetConstants(irr::video::IMaterialRendererServices* services, irr::s32 userData) override;
    const irr::video::SMaterial* m_material = nullptr;
};

// Texture layers of the Phong materials: diffuse, normal map or highlight,
// specular map, and the shadow map the effect handler renders.
constexpr irr::u32 kShadowMapLayer = 3;

// Gives the picture layers the strongest anisotropic filter the driver offers
// (at most `wanted`) and leaves the shadow map unfiltered: its float texels
// gain nothing from it, and a software renderer spends seconds per frame on it.
void filterPictureLayers(irr::video::SMaterial& material, irr::s32 driverMax, irr::u8 wanted = 255);
// The driver's largest anisotropy, 1 when it reports none or draws in software.
irr::s32 maxAnisotropy(irr::video::IVideoDriver* driver);
// The same from the GL renderer's name (null when unknown) and the driver's largest.
irr::s32 anisotropyFor(const char* renderer, irr::s32 driverMax);

// Hands out the material type of every object by a small id; fixed engine
// materials when the card cannot run the shaders, so callers never check.
class ShaderManager {
public:
    ShaderPhong* m_phong = nullptr;
    CircleShader* m_circleCallback = nullptr;
    ParticleShader* m_particleCallback = nullptr;
    irr::s32 m_circleMaterial = -1;
    irr::s32 m_particleOpaque = -1;
    irr::s32 m_particleAdditive = -1;
    irr::s32 m_particleAlpha = -1;
    irr::s32 m_particleAlphaRef = -1;
    irr::s32 m_shaderLevel = 0;
    // In range, suspicious, important, grabbed.
    irr::video::ITexture* m_highlightTextures[4] = {nullptr, nullptr, nullptr, nullptr};

    ShaderManager();
    virtual ~ShaderManager();

    irr::s32 getShader(eShader id) const;
    irr::s32 getParticleShader(eParticleBlendType type) const;
    irr::s32 getCircleShader() const { return m_circleMaterial; }
    irr::video::ITexture* getTexture(eObjectColor colour) const;
};
