// Feeds arbitrary bytes to the video kit as a clip and plays it through: no
// crash, no read outside the data, and the clip ends.
#include "shell/video/TheoraPlayer.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace {
struct CountingAudio : TheoraAudioInterface {
    using TheoraAudioInterface::TheoraAudioInterface;
    void insertData(float** data, int n) override
    {
        for (int c = 0; c < m_numChannels; ++c)
            for (int i = 0; i < n; ++i)
                sum += data[c][i];
    }
    void destroy() override { delete this; }
    float sum = 0.f;
};
struct Factory : TheoraAudioInterfaceFactory {
    TheoraAudioInterface* createInstance(TheoraVideoClip* clip, int ch, int rate) override
    {
        return new CountingAudio(clip, ch, rate);
    }
};
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Factory factory;
    TheoraVideoManager manager(1);
    manager.setDecodeBudget(0);
    manager.setAudioInterfaceFactory(&factory);
    TheoraVideoClip* clip = manager.createVideoClip(
        new TheoraMemoryFileDataSource("fuzz", std::vector<unsigned char>(data, data + size)));
    if (!clip)
        return 0;
    // Loop once, seek, then run out.
    clip->setAutoRestart(size % 2 == 0);
    for (int step = 0; step < 400; ++step) {
        if (step == 200) {
            clip->setAutoRestart(false);
            clip->seek(clip->getDuration() * 0.5f);
        }
        manager.update(0.05f);
        if (clip->getNextFrame())
            clip->popFrame();
        if (step > 200 && clip->isDone())
            break;
    }
    return 0;
}
