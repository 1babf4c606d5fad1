#pragma once
#include <irrlicht.h>

#include "render/ShaderManager.h"

class IShadedObject;
class IShadedArms;
class IShadedScreenObject;

// Whether skinned meshes are bent on the card (off at the basic shader level).
extern bool USE_HARDWARE_SKINNING;

// The constant callback of the five Phong materials: transforms, the first four
// lights, the level's directional light, the shadow light, bones, texture
// switches, highlight and the player's alpha.
class ShaderPhong : public irr::video::IShaderConstantSetCallBack {
public:
    irr::core::matrix4 m_invWorld;
    irr::core::matrix4 m_viewProj;
    irr::core::matrix4 m_lightViewProj;
    irr::s32 m_phongMaterial = -1;
    irr::s32 m_transparentMaterial = -1;
    irr::s32 m_playerAlphaMaterial = -1;
    irr::s32 m_invisibleMaterial = -1;
    irr::s32 m_altMaterial = -1;
    irr::s32 m_shaderLevel = 0;
    irr::f32* m_jointMatrices;
    const irr::video::SMaterial* m_material = nullptr;
    irr::IrrlichtDevice* m_device = nullptr;
    irr::scene::ISceneNode* m_ownerNode = nullptr;
    IShadedObject* m_physicsObject = nullptr;
    IShadedArms* m_armsNode = nullptr;
    IShadedScreenObject* m_screenObject = nullptr;
    irr::scene::IAnimatedMeshSceneNode* m_meshNode = nullptr;
    bool m_newFrame = false;

    // Tests replace the OpenGL version string the level decision reads.
    static const char* (*s_glVersion)();

    ShaderPhong();
    ~ShaderPhong() override;

    void CompileShader();
    void OnSetMaterial(const irr::video::SMaterial& material) override;
    void OnSetConstants(irr::video::IMaterialRendererServices* services, irr::s32 userData) override;

    void calculateViewProj();
    void SetPerFrameTransformations(irr::video::IMaterialRendererServices* services);
    void SetLights(irr::video::IMaterialRendererServices* services);
    void LoadPresetNodes();
    void SetBones(irr::video::IMaterialRendererServices* services, irr::s32 userData);
    void SetTextureParameters(irr::video::IMaterialRendererServices* services);
    void SetTransformations(irr::video::IMaterialRendererServices* services, irr::s32 userData);
    void SetSheen(irr::video::IMaterialRendererServices* services);
    bool SetColor(irr::video::IMaterialRendererServices* services, eObjectColor colour);

private:
    irr::s32 level() const;
};

// Prepares a skinned mesh for skinning on the card: each vertex carries the
// numbers of up to four joints that weigh on it in its colour.
void UpdateVertexWeights(irr::scene::IAnimatedMesh* mesh);
