#pragma once
#include <irrlicht.h>

// The per-level settings node (stand-in: only what rendering reads so far).
class LevelInfo {
public:
    virtual ~LevelInfo() = default;
    irr::core::vector3df m_shadowLightPosition{100.f, 400.f, 0.f};
    irr::core::vector3df m_shadowLightTarget{0.f, 0.f, 0.f};
};
