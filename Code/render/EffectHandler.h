#pragma once
#include <irrlicht.h>

enum E_SHADOW_MODE { ESM_RECEIVE_ONLY = 0, ESM_CAST_ONLY, ESM_CAST_AND_RECEIVE, ESM_EXCLUDED };
enum E_FILTER_TYPE { EFT_SAMPLES_1 = 0, EFT_SAMPLES_4, EFT_SAMPLES_8, EFT_SAMPLES_12, EFT_SAMPLES_16 };

// One light the shadow map is rendered from.
struct SShadowLight {
    irr::video::SColorf diffuseColour;
    irr::core::vector3df pos;
    irr::core::vector3df tar;
    irr::f32 farPlane = 1.f;
    irr::core::matrix4 viewMat;
    irr::core::matrix4 projMat;
    irr::u32 mapRes = 512;
};

// Draws the shadow map and the scene.
class EffectHandler {
public:
    struct SShadowNode {
        irr::scene::ISceneNode* node = nullptr;
        E_SHADOW_MODE shadowMode = ESM_EXCLUDED;
        E_FILTER_TYPE filterType = EFT_SAMPLES_1;
        bool operator<(const SShadowNode& other) const { return node < other.node; }
    };

    irr::video::SColor m_ambientColor;
    bool m_shadowsDisabled = false;
    bool m_reflectionEnabled = false;
    float m_reflectionHeight = 0.f;
    bool m_inShadowPass = false;
    irr::core::array<SShadowNode> m_shadowNodes;
    irr::core::array<SShadowLight> m_shadowLights;
    irr::video::ITexture* m_shadowMap = nullptr;

    EffectHandler(irr::IrrlichtDevice* device, const irr::core::dimension2du& screenRTTSize,
                  bool useVSMShadows, bool useRoundSpotLights, bool use32BitDepthBuffers);
    virtual ~EffectHandler();
    virtual void enableDepthPass(bool enable);
    // Renders one frame of the scene; a null target means the back buffer.
    virtual void draw(irr::video::ITexture* target = nullptr);

    // Appends an entry for the node (no duplicate check).
    void addShadowToNode(irr::scene::ISceneNode* node, E_FILTER_TYPE filterType, E_SHADOW_MODE shadowMode);
    void addNodeToDepthPass(irr::scene::ISceneNode* node);
    void removeNodeFromDepthPass(irr::scene::ISceneNode* node);

protected:
    EffectHandler() = default; // for stand-ins in tests
    irr::IrrlichtDevice* m_device = nullptr;
    irr::core::array<irr::scene::ISceneNode*> m_depthPassNodes;
};
