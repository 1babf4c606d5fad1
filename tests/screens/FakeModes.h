#pragma once
// A video-mode list written by the test: the window system's list is empty under
// Xvfb, and its depths depend on the desktop.
#include <irrlicht.h>
#include <vector>

namespace screentest {

struct Mode {
    irr::u32 w, h;
    irr::s32 depth;
};

class FakeModes : public irr::video::IVideoModeList {
public:
    FakeModes(std::initializer_list<Mode> modes) : m_modes(modes) {}
    irr::s32 getVideoModeCount() const override { return irr::s32(m_modes.size()); }
    irr::core::dimension2du getVideoModeResolution(irr::s32 i) const override
    {
        return valid(i) ? irr::core::dimension2du(m_modes[size_t(i)].w, m_modes[size_t(i)].h)
                        : irr::core::dimension2du(0, 0);
    }
    irr::core::dimension2du getVideoModeResolution(const irr::core::dimension2du&,
                                                   const irr::core::dimension2du&) const override
    {
        // The engine's own list reads past its end when empty; nothing may ask this.
        ++m_rangeQueries;
        return getVideoModeResolution(0);
    }
    irr::s32 getVideoModeDepth(irr::s32 i) const override { return valid(i) ? m_modes[size_t(i)].depth : 0; }
    const irr::core::dimension2du& getDesktopResolution() const override { return m_desktop; }
    irr::s32 getDesktopDepth() const override { return 24; }

    mutable int m_rangeQueries = 0;

private:
    bool valid(irr::s32 i) const { return i >= 0 && size_t(i) < m_modes.size(); }
    std::vector<Mode> m_modes;
    irr::core::dimension2du m_desktop{1280, 1024};
};

}
