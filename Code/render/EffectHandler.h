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
    // Set by the frame loop while a screen stands over a frozen world: the room is
    // then drawn once into a picture and that picture is laid down until it changes.
    bool m_worldStill = false;
    // Casters drawn into the map by the last shadow pass (those outside the light's
    // view, and those whose shadow falls outside the camera's, are skipped), and
    // how many times the room was really drawn.
    irr::u32 m_castersDrawn = 0;
    irr::u32 m_roomDraws = 0;
    // The savings can be switched off, to compare against the full drawing.
    bool m_cullToLightView = true;
    bool m_cullToCameraView = true;
    bool m_reuseStillRoom = true;
    bool m_minBlendShadows = true;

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
    // True when the node's box lies wholly outside the light's view (`viewProjection`),
    // so none of it would land in the map. Nodes that draw themselves outside their
    // box (culling off) are never left out.
    static bool outsideLightView(irr::scene::ISceneNode* node, const irr::core::matrix4& viewProjection);
    // True when the node's box, swept along the light's `direction` down to the
    // height `floor`, lies wholly outside the camera's view (`viewProjection`):
    // then its shadow falls on nothing seen.
    static bool shadowOutOfView(irr::scene::ISceneNode* node, const irr::core::vector3df& direction, irr::f32 floor,
                                const irr::core::matrix4& viewProjection);

protected:
    EffectHandler() = default; // for stand-ins in tests

private:
    // What the room's look depends on while the world stands still.
    struct StillRoomKey {
        irr::u32 animationPasses = 0, videoFrames = 0;
        irr::scene::ICameraSceneNode* camera = nullptr;
        irr::core::vector3df cameraPosition, cameraTarget;
        irr::core::matrix4 projection;
        irr::core::dimension2du screen;
        const void* levelInfo = nullptr;
        irr::u32 lights = 0, nodes = 0, rootChildren = 0, mapResolution = 0;
        irr::core::matrix4 lightView;
        bool shadowsDisabled = false;
        bool operator==(const StillRoomKey& o) const;
    };
    StillRoomKey stillRoomKey(irr::scene::ICameraSceneNode* camera) const;
    // The shadow pass and the scene, into the frame buffer or into `target`.
    void drawRoom(irr::scene::ICameraSceneNode* camera, irr::video::ITexture* target);
    void shadowPass(irr::scene::ICameraSceneNode* camera);
    void drawScene();
    // Lays the still room's picture over the whole frame.
    void drawStillRoom();

    irr::video::ITexture* m_stillRoom = nullptr; // render target, owned by the driver's cache
    StillRoomKey m_stillRoomKey;
    bool m_stillRoomValid = false;
    bool m_shadowIntoFrame = false; // a light without a map drew into the frame buffer
    bool m_nearestByBlending = false; // this light's casters keep the least depth by blending
    irr::u32 m_passesSeen = 0;      // animation passes run when the last frame was drawn
};
