#pragma once
#include "shell/video/TheoraPlayer.h"

#include <AL/al.h>

#include <deque>
#include <vector>

// A clip's sound through OpenAL, in 16-bit buffers of a quarter second. It is
// also the clip's clock, so the pictures follow the sound.
class CAudioInterface_OpenAL : public TheoraAudioInterface, public TheoraTimer {
public:
    struct SBuffer_OpenAL {
        ALuint buffer;
        int nSamples; // sample frames
    };

    CAudioInterface_OpenAL(TheoraVideoClip* owner, int nChannels, int freq);
    ~CAudioInterface_OpenAL() override;

    void insertData(float** data, int nSamples) override;
    void destroy() override;
    void update(float timeIncrease) override;
    void play() override;
    void pause() override;
    void seek(float time) override;

    // Test access.
    ALuint source() const { return m_source; }
    int queuedFrames() const { return m_numQueuedSamples; }
    int playedFrames() const { return m_numPlayedSamples; }
    int stagedSamples() const { return m_numProcessedSamples; }
    size_t buffersQueued() const { return m_bufferQueue.size(); }
    const SBuffer_OpenAL* newestBuffer() const { return m_bufferQueue.empty() ? nullptr : &m_bufferQueue.back(); }

    // One float sample as a 16-bit one: clamped to -32767..32767, truncated toward zero.
    static short toShort(float sample);

private:
    int m_numProcessedSamples = 0; // staged 16-bit samples, all channels counted
    int m_tempBufferSize;
    std::vector<short> m_tempBuffer;
    float m_timeOffset = 0.f;
    std::deque<SBuffer_OpenAL> m_bufferQueue;
    ALuint m_source = 0;
    int m_numQueuedSamples = 0;
    int m_numPlayedSamples = 0;
};

// Makes one sound output per clip with sound, on the process's shared OpenAL
// device. Without a device it makes none, and clips play silent on their own clock.
class CAudioInterfaceFactory_OpenAL : public TheoraAudioInterfaceFactory {
public:
    CAudioInterfaceFactory_OpenAL();
    ~CAudioInterfaceFactory_OpenAL() override;
    TheoraAudioInterface* createInstance(TheoraVideoClip* owner, int nChannels, int freq) override;
    bool hasDevice() const { return m_device; }

private:
    bool m_device = false;
};
