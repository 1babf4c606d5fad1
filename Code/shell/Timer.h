#pragma once
#include <irrlicht.h>
#include <cstdint>

// A named timer on the monotonic clock, in microseconds, handed out in seconds.
class Timer {
public:
    irr::IrrlichtDevice* m_device = nullptr;
    irr::core::stringw m_name;
    // Clock reading at which the current step began.
    std::uint64_t m_mark = 0;
    // Seconds since the program started, advanced only by the deltas of steps
    // that ran (when the mark moved). A double does not freeze on long uptimes.
    double m_totalTime = 0.0;
    // Time from the mark to the last update.
    float m_deltaTime = 0.f;
    // The mark moves only when a delta reaches this.
    float m_minStep = 0.f;
    float m_sum = 0.f;
    std::uint32_t m_samples = 0;

    Timer(irr::IrrlichtDevice* device, float minStep, const wchar_t* name);
    void reset();
    void update();

    // Microseconds on the monotonic clock (or the injected clock).
    static std::uint64_t now();
    // Microseconds since the program's first clock reading.
    static std::uint64_t sinceStart();
    // Tests inject a clock; null restores the real one. Either way the program
    // start is taken again at the next reading.
    using ClockFn = std::uint64_t (*)();
    static void setClock(ClockFn clock);
};
