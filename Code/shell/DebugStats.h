#pragma once
#include <irrlicht.h>

class Timer;

// Optional on-screen statistics: driver, frame rate, triangles and registered
// timers. The game never creates one; a developer build may.
class DebugStats {
public:
    explicit DebugStats(irr::IrrlichtDevice* device);
    ~DebugStats();
    void addTimer(Timer* timer);
    void update();

private:
    irr::IrrlichtDevice* m_device;
    Timer* m_timer;
    irr::core::array<Timer*> m_timers;
    irr::core::array<irr::gui::IGUIStaticText*> m_texts;
    irr::s32 m_best = 0, m_worst = 0x7fffffff;
    irr::u64 m_fpsTotal = 0;
    irr::u32 m_fpsCount = 0;
    irr::gui::IGUIStaticText* text(irr::u32 index);
};
