// Feeds arbitrary bytes to the audio event project reader: no crash, and a
// project it accepts has events with sane numbers.
#include "shell/audio/EventProject.h"
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    tideaudio::ProjectDesc project;
    std::string error;
    if (tideaudio::parseProject(text, "Tidesound.fev", project, error)) {
        for (const tideaudio::EventDesc& e : project.events) {
            if (e.instances < 1 || !std::isfinite(e.volume))
                std::abort();
            for (const tideaudio::GainCurve& g : e.gains) {
                if (g.xs.size() != g.ys.size())
                    std::abort();
                (void)g.at(0.5f);
            }
        }
    } else if (error.empty()) {
        std::abort(); // a refusal always says why
    }
    return 0;
}
