#pragma once
#include <irrlicht.h>

class EffectHandler;

// Constants of the two depth materials the shadow map is drawn with: the
// light's transform, its far value and, for skinned casters, the joints.
class DepthShaderCB : public irr::video::IShaderConstantSetCallBack {
public:
    explicit DepthShaderCB(EffectHandler* handler);
    ~DepthShaderCB() override;

    void OnSetMaterial(const irr::video::SMaterial& material) override;
    void OnSetConstants(irr::video::IMaterialRendererServices* services, irr::s32 userData) override;

    EffectHandler* m_effectHandler;
    irr::f32 m_farValue = 1.f;
    irr::core::matrix4 m_worldViewProj;
    const irr::video::SMaterial* m_material = nullptr;
    irr::f32* m_jointMatrices;
};

// The built-in depth programs (GLSL; the preprocessor runs over them first).
extern const char* const SHADOW_PASS_1V;
extern const char* const SHADOW_PASS_1P;
extern const char* const SHADOW_PASS_1PT;
