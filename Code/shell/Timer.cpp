/*
 * Measures frame steps on a process-wide microsecond clock and reports them in seconds. now()
 * takes its first reading as the program start, which sinceStart and reset subtract, and setClock
 * swaps the clock and clears that start. update measures from the timer's mark and moves the mark
 * only when a step reaches m_minStep, so shorter steps add into the next delta.
 */
#include "shell/Timer.h"
#include <time.h>

namespace {
std::uint64_t monotonicMicros()
{
    timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    // Seconds and nanoseconds fold into microseconds: 2 s and 500000 ns give 2000500.
    return std::uint64_t(ts.tv_sec) * 1000000u + std::uint64_t(ts.tv_nsec) / 1000u;
}
Timer::ClockFn g_clock = &monotonicMicros;
bool g_haveOrigin = false;
std::uint64_t g_origin = 0;
}

std::uint64_t Timer::now()
{
    std::uint64_t t = g_clock();
    if (!g_haveOrigin) {
        g_origin = t;
        g_haveOrigin = true;
    }
    return t;
}

std::uint64_t Timer::sinceStart()
{
    std::uint64_t t = now();
    return t - g_origin;
}

void Timer::setClock(ClockFn clock)
{
    g_clock = clock ? clock : &monotonicMicros;
    g_haveOrigin = false;
}

Timer::Timer(irr::IrrlichtDevice* device, float minStep, const wchar_t* name)
    : m_device(device), m_name(name ? name : L""), m_minStep(minStep)
{
    if (m_device)
        reset();
}

void Timer::reset()
{
    std::uint64_t t = now();
    m_mark = t;
    m_totalTime = double(t - g_origin) * 1e-6;
    if (m_device)
        update();
    if (m_samples > 999) {
        m_samples = 0;
        m_sum = 0.f;
    }
    ++m_samples;
}

void Timer::update()
{
    if (!m_device)
        return;
    std::uint64_t t = now();
    // A clock reading behind the mark, as after an injected clock restarts, gives a zero step
    // instead of a wrapped unsigned difference.
    std::uint64_t elapsed = t >= m_mark ? t - m_mark : 0;
    m_deltaTime = float(double(elapsed) * 1e-6);
    m_sum += m_deltaTime;
    // With m_minStep 0.016, an update after 0.010 s reports 0.010 but keeps the mark; one 0.008 s
    // later reports 0.018 and moves it.
    if (m_deltaTime >= m_minStep) {
        m_mark = t;
        m_totalTime += double(elapsed) * 1e-6;
    }
    if (m_samples > 999) {
        m_samples = 0;
        m_sum = 0.f;
    }
}
