#pragma once
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <irrlicht.h>
#include <vector>

// Plain timed loops: each benchmark prints medians and compares against a
// baseline measured in the same process.
namespace bench {
inline double nowMs()
{
    using namespace std::chrono;
    return duration<double, std::milli>(steady_clock::now().time_since_epoch()).count();
}
inline double median(std::vector<double> v)
{
    if (v.empty())
        return 0.0;
    std::sort(v.begin(), v.end());
    size_t n = v.size();
    return n % 2 ? v[n / 2] : 0.5 * (v[n / 2 - 1] + v[n / 2]);
}
// The median, over `batches`, of the mean time of one of `perBatch` passes, in microseconds.
template <class F> double medianMicros(int batches, int perBatch, F pass)
{
    std::vector<double> per;
    for (int b = 0; b < batches; ++b) {
        double t0 = nowMs();
        for (int i = 0; i < perBatch; ++i)
            pass();
        per.push_back((nowMs() - t0) * 1000.0 / perBatch);
    }
    return median(per);
}
inline double percentile(std::vector<double> v, double p)
{
    if (v.empty())
        return 0.0;
    std::sort(v.begin(), v.end());
    size_t i = size_t(p * double(v.size() - 1) + 0.5);
    return v[std::min(i, v.size() - 1)];
}
// A 1024 x 768 window for a benchmark that draws; null, after saying why, without
// a display or when no window opens. The caller drops it.
inline irr::IrrlichtDevice* openWindow(const char* benchName)
{
    if (!std::getenv("DISPLAY")) {
        std::fprintf(stderr, "%s needs a display (run it through scripts/bench)\n", benchName);
        return nullptr;
    }
    irr::SIrrlichtCreationParameters params;
    params.DriverType = irr::video::EDT_OPENGL;
    params.WindowSize = irr::core::dimension2du(1024, 768);
    params.LoggingLevel = irr::ELL_ERROR;
    irr::IrrlichtDevice* device = irr::createDeviceEx(params);
    if (!device)
        std::fprintf(stderr, "%s: could not open a window\n", benchName);
    return device;
}
}
