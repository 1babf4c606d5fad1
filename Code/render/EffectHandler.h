#pragma once
#include <irrlicht.h>

class DepthShaderCB;

enum E_SHADOW_MODE { ESM_RECEIVE_ONLY = 0, ESM_CAST_ONLY, ESM_CAST_AND_RECEIVE, ESM_EXCLUDED };

enum E_FILTER_TYPE { EFT_SAMPLES_1 = 0, EFT_SAMPLES_4, EFT_SAMPLES_8, EFT_SAMPLES_12, EFT_SAMPLES_16 };

// One directional shadow light.
struct SShadowLight {
    irr::video::SColorf m_colour{1.f, 1.f, 1.f, 0.f};
    irr::core::vector3df m_position;
    irr::core::vector3df m_target;
    irr::f32 m_farValue = 1.f;
    irr::core::matrix4 m_viewMatrix;
    irr::core::matrix4 m_projectionMatrix;
    irr::u32 m_mapResolution = 1024;

    SShadowLight() = default;
    // An orthographic light of `width` x `width` between `nearValue` and `farValue`.
    SShadowLight(irr::u32 mapResolution, const irr::core::vector3df& position,
                 const irr::core::vector3df& target, irr::video::SColorf colour, irr::f32 nearValue,
                 irr::f32 farValue, irr::f32 width);
    // Rebuilds the view from position and target.
    void updateViewMatrix();
};

// Draws the directional shadow map from the shadow light, then the scene.
class EffectHandler {
public:
    struct SShadowNode {
        irr::scene::ISceneNode* m_node = nullptr;
        E_SHADOW_MODE m_shadowMode = ESM_CAST_AND_RECEIVE;
        E_FILTER_TYPE m_filterType = EFT_SAMPLES_4;
        bool operator<(const SShadowNode& other) const { return m_node < other.m_node; }
        bool operator==(const SShadowNode& other) const { return m_node == other.m_node; }
    };

    irr::IrrlichtDevice* m_device = nullptr;
    irr::video::IVideoDriver* m_driver = nullptr;
    irr::scene::ISceneManager* m_sceneManager = nullptr;
    irr::s32 m_depthMaterial = irr::video::EMT_SOLID;
    irr::s32 m_depthAlphaRefMaterial = irr::video::EMT_SOLID;
    DepthShaderCB* m_depthCallback = nullptr;
    irr::video::ITexture* m_shadowMap = nullptr;
    irr::f32 m_reflectionHeight = 0.f;
    irr::core::array<SShadowLight> m_shadowLights;
    irr::core::array<SShadowNode> m_shadowNodes;
    irr::core::array<irr::scene::ISceneNode*> m_depthPassNodes;
    irr::video::SColor m_ambientColor{0};
    irr::f32 m_lightRefreshCountdown = 1.f;
    bool m_effectsUnsupported = false;
    bool m_use32BitDepth = false;
    bool m_depthPassEnabled = false;
    bool m_shadowsDisabled = false;
    bool m_inShadowPass = false;
    bool m_reflectionEnabled = false;

    EffectHandler(irr::IrrlichtDevice* device, const irr::core::dimension2du& screenRTTSize,
                  bool useVSMShadows, bool useRoundSpotLights, bool use32BitDepthBuffers);
    virtual ~EffectHandler();

    void addShadowToNode(irr::scene::ISceneNode* node, E_FILTER_TYPE filterType = EFT_SAMPLES_4,
                         E_SHADOW_MODE shadowMode = ESM_CAST_AND_RECEIVE);
    void removeShadowNode(irr::scene::ISceneNode* node);
    void addNodeToDepthPass(irr::scene::ISceneNode* node);
    void removeNodeFromDepthPass(irr::scene::ISceneNode* node);
    virtual void enableDepthPass(bool enable);
    irr::video::ITexture* getShadowMapTexture(irr::u32 resolution, bool secondary = false);

    // Renders one frame of the scene into the frame buffer; the target is unused.
    virtual void draw(irr::video::ITexture* target = nullptr);
    // Draws one caster with the depth materials swapped in.
    void RenderCastingShadowNode(irr::u32 index, irr::scene::ICameraSceneNode* camera);

protected:
    EffectHandler() = default; // for stand-ins in tests

private:
    void drawScene();
};
