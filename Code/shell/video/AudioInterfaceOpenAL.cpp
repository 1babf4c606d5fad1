/*
 * Plays a video clip's decoded float audio through one OpenAL source and serves as the clip's
 * clock. insertData stages samples as 16-bit values and queues a buffer each time a quarter second
 * is staged, starting the source when it is not playing. update reclaims the buffers OpenAL has
 * finished, counts their frames as played, and derives the clip time from the source's sample
 * offset. seek drops every buffer and resets both counters to the target frame. The factory holds
 * the shared device and refuses channel counts other than 1 or 2 and rates below 4.
 */
#include "shell/video/AudioInterfaceOpenAL.h"

#include "shell/Game.h"
#include "shell/SoundManager.h"
#include "shell/audio/AudioDevice.h"

namespace {
// Video sound follows the effects volume, a little quieter.
float clipGain()
{
    // With no sound manager the volume counts as 1, giving gain 0.4; an effects volume of 0.5
    // gives 0.2.
    const float volume = game.m_soundManager ? game.m_soundManager->getSFXVolume() : 1.f;
    return volume * 0.4f;
}
}

CAudioInterface_OpenAL::CAudioInterface_OpenAL(TheoraVideoClip* owner, int nChannels, int freq)
    : TheoraAudioInterface(owner, nChannels, freq), m_tempBufferSize(2 * nChannels * freq)
{
    // Two seconds of room across channels (stereo at 44100 Hz is 176400 shorts); it is flushed at
    // a quarter second, so it never fills.
    m_tempBuffer.assign(size_t(m_tempBufferSize), 0);
    alGenSources(1, &m_source);
    // From the first sample on, not only after the first update.
    alSourcef(m_source, AL_GAIN, clipGain());
    // From here the clip asks this object for its time.
    owner->setTimer(this);
}

CAudioInterface_OpenAL::~CAudioInterface_OpenAL()
{
    if (m_source) {
        alSourceStop(m_source);
        alSourcei(m_source, AL_BUFFER, 0);
        alDeleteSources(1, &m_source);
    }
    for (const SBuffer_OpenAL& b : m_bufferQueue)
        alDeleteBuffers(1, &b.buffer);
}

// 0.5 becomes 16383 (16383.5 truncated); -1.5 becomes -32767.
short CAudioInterface_OpenAL::toShort(float sample)
{
    if (sample > 1.f)
        return 32767;
    if (sample < -1.f)
        return -32767;
    return short(sample * 32767.f);
}

void CAudioInterface_OpenAL::insertData(float** data, int nSamples)
{
    // A quarter second in whole frames, so a stereo clip at an odd quarter-second
    // rate still fills its buffers.
    const int quarter = m_numChannels * (m_freq / 4);
    for (int i = 0; i < nSamples; ++i) {
        if (m_numProcessedSamples < m_tempBufferSize) {
            m_tempBuffer[size_t(m_numProcessedSamples++)] = toShort(data[0][i]);
            if (m_numChannels == 2)
                m_tempBuffer[size_t(m_numProcessedSamples++)] = toShort(data[1][i]);
        }
        // Flushed as soon as a quarter second is staged; the byte count is twice the short count.
        if (m_numProcessedSamples >= quarter) {
            SBuffer_OpenAL buff;
            alGenBuffers(1, &buff.buffer);
            alBufferData(buff.buffer, m_numChannels == 1 ? AL_FORMAT_MONO16 : AL_FORMAT_STEREO16,
                         m_tempBuffer.data(), m_numProcessedSamples * 2, m_freq);
            alSourceQueueBuffers(m_source, 1, &buff.buffer);
            // Stored in frames: 11024 stereo shorts are 5512 frames.
            buff.nSamples = m_numProcessedSamples / m_numChannels;
            m_numQueuedSamples += buff.nSamples;
            m_bufferQueue.push_back(buff);
            m_numProcessedSamples = 0;

            ALint state = 0;
            alGetSourcei(m_source, AL_SOURCE_STATE, &state);
            if (state != AL_PLAYING) {
                // Start, or restart after running dry, a quarter second before the newest data.
                int offset = m_numQueuedSamples - m_numPlayedSamples - m_freq / 4;
                // With 22050 frames queued, none played and a rate of 22050, the offset is 22050 -
                // 0 - 5512 = 16538.
                alSourcef(m_source, AL_SAMPLE_OFFSET, float(offset > 0 ? offset : 0));
                alSourcePlay(m_source);
            }
        }
    }
}

void CAudioInterface_OpenAL::destroy() { delete this; }

void CAudioInterface_OpenAL::update(float timeIncrease)
{
    ALint processed = 0;
    alGetSourcei(m_source, AL_BUFFERS_PROCESSED, &processed);
    // OpenAL finishes buffers in the order they were queued, so the front of m_bufferQueue is the
    // one processed.
    for (ALint i = 0; i < processed && !m_bufferQueue.empty(); ++i) {
        SBuffer_OpenAL buff = m_bufferQueue.front();
        m_bufferQueue.pop_front();
        m_numPlayedSamples += buff.nSamples;
        alSourceUnqueueBuffers(m_source, 1, &buff.buffer);
        alDeleteBuffers(1, &buff.buffer);
    }

    ALint state = 0;
    alGetSourcei(m_source, AL_SOURCE_STATE, &state);
    if (state == AL_PLAYING) {
        float offset = 0.f;
        alGetSourcef(m_source, AL_SAMPLE_OFFSET, &offset);
        // The offset counts only within buffers still queued; adding the reclaimed frames turns it
        // into clip time. The gain is refreshed each update, so volume changes follow.
        m_time = offset / float(m_freq);
        alSourcef(m_source, AL_GAIN, clipGain());
        m_time += float(m_numPlayedSamples) / float(m_freq);
        m_timeOffset = 0.f;
    } else {
        // While the source is not playing, time runs on from the end of the queued audio by the
        // accumulated timeIncrease, so the pictures keep going when the sound runs dry.
        m_time = float(m_numQueuedSamples) / float(m_freq) + m_timeOffset;
        m_timeOffset += timeIncrease;
    }
    float duration = m_clip->getDuration();
    if (m_time > duration)
        m_time = duration;
}

void CAudioInterface_OpenAL::play()
{
    alSourcePlay(m_source);
    TheoraTimer::play();
}

void CAudioInterface_OpenAL::pause()
{
    alSourcePause(m_source);
    TheoraTimer::pause();
}

void CAudioInterface_OpenAL::seek(float time)
{
    // Stopped first, because only buffers the source has finished can be unqueued.
    alSourceStop(m_source);
    while (!m_bufferQueue.empty()) {
        ALuint buffer = m_bufferQueue.front().buffer;
        m_bufferQueue.pop_front();
        alSourceUnqueueBuffers(m_source, 1, &buffer);
        alDeleteBuffers(1, &buffer);
    }
    m_numProcessedSamples = 0;
    m_timeOffset = 0.f;
    // The exact sample, so the pictures meet the sound that follows the seek.
    m_numPlayedSamples = m_numQueuedSamples = int(double(time) * m_freq);
    m_time = time;
}

CAudioInterfaceFactory_OpenAL::CAudioInterfaceFactory_OpenAL() : m_device(tideaudio::AudioDevice::acquire()) {}

CAudioInterfaceFactory_OpenAL::~CAudioInterfaceFactory_OpenAL()
{
    if (m_device)
        tideaudio::AudioDevice::release();
}

TheoraAudioInterface* CAudioInterfaceFactory_OpenAL::createInstance(TheoraVideoClip* owner, int nChannels, int freq)
{
    // A rate below 4 would make the quarter-second size zero. A refused clip gets no sound output.
    if (!m_device || nChannels < 1 || nChannels > 2 || freq < 4)
        return nullptr;
    return new CAudioInterface_OpenAL(owner, nChannels, freq);
}
