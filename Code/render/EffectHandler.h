#pragma once
#include <irrlicht.h>

// Draws the shadow map and the scene.
class EffectHandler {
public:
    irr::video::SColor m_ambientColor;
    bool m_shadowsDisabled = false;
    bool m_reflectionEnabled = false;
    float m_reflectionHeight = 0.f;
    bool m_inShadowPass = false;

    EffectHandler(irr::IrrlichtDevice* device, const irr::core::dimension2du& screenRTTSize,
                  bool useVSMShadows, bool useRoundSpotLights, bool use32BitDepthBuffers);
    virtual ~EffectHandler();
    virtual void enableDepthPass(bool enable);
    // Renders one frame of the scene; a null target means the back buffer.
    virtual void draw(irr::video::ITexture* target = nullptr);

protected:
    EffectHandler() = default; // for stand-ins in tests
    irr::IrrlichtDevice* m_device = nullptr;
};
