#pragma once
#include <algorithm>
#include <chrono>
#include <cstdio>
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
}
