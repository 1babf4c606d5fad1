/*
 * Shows live engine statistics as a column of GUI text lines. Each update rewrites the driver
 * name, the frame rate with its best and average, the triangle count, and then one line per
 * registered timer. The text rows are created on demand.
 */
#include "shell/DebugStats.h"
#include "shell/Timer.h"

#include <cwchar>

using namespace irr;

DebugStats::DebugStats(IrrlichtDevice* device) : m_device(device), m_timer(new Timer(device, 0.f, L"Stats")) {}

DebugStats::~DebugStats()
{
    delete m_timer;
    // The rows live in the GUI environment, so each one is removed there.
    for (u32 i = 0; i < m_texts.size(); ++i)
        m_texts[i]->remove();
}

void DebugStats::addTimer(Timer* timer) { m_timers.push_back(timer); }

gui::IGUIStaticText* DebugStats::text(u32 index)
{
    // Rows are made lazily, 16 pixels apart starting at y = 4. Row 3, the first timer row, spans y
    // 52 to 68.
    while (m_texts.size() <= index) {
        s32 y = 4 + s32(m_texts.size()) * 16;
        m_texts.push_back(m_device->getGUIEnvironment()->addStaticText(L"", core::recti(4, y, 400, y + 16)));
    }
    return m_texts[index];
}

void DebugStats::update()
{
    m_timer->update();
    video::IVideoDriver* driver = m_device->getVideoDriver();
    text(0)->setText((core::stringw(L" Driver: ") + driver->getName()).c_str());
    s32 fps = driver->getFPS();
    // A negative rate adds zero to the total. The count rises before the division, so the average
    // never divides by zero.
    m_fpsTotal += u64(fps > 0 ? fps : 0);
    ++m_fpsCount;
    if (fps > m_best) m_best = fps;
    if (fps < m_worst) m_worst = fps;
    wchar_t buf[160];
    std::swprintf(buf, 160, L" FPS: %d Best: %d Average: %d", fps, m_best, s32(m_fpsTotal / m_fpsCount));
    text(1)->setText(buf);
    std::swprintf(buf, 160, L" Triangles: %u", driver->getPrimitiveCountDrawn());
    text(2)->setText(buf);
    for (u32 i = 0; i < m_timers.size(); ++i) {
        const Timer* t = m_timers[i];
        float avg = t->m_samples ? t->m_sum / float(t->m_samples) : 0.f;
        std::swprintf(buf, 160, L" %ls: %.2f ms Avg: %.2f ms", t->m_name.c_str(), t->m_deltaTime * 1000.f, avg * 1000.f);
        text(3 + i)->setText(buf);
    }
}
