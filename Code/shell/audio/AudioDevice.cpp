/*
 * Keeps one OpenAL device and context for the whole process behind a user count. acquire opens
 * them only when none are open and makes the context current on every call. release only lowers
 * the count, and closeUnused closes the device only at a count of zero.
 */
#include "shell/audio/AudioDevice.h"

#include <AL/al.h>

#include <cstdlib>

namespace tideaudio {

namespace {
ALCdevice* g_device = nullptr;
ALCcontext* g_context = nullptr;
int g_users = 0;

void closeDevice()
{
    if (g_device) {
        alcMakeContextCurrent(nullptr);
        alcDestroyContext(g_context);
        alcCloseDevice(g_device);
        g_device = nullptr;
        g_context = nullptr;
    }
}
}

bool AudioDevice::acquire()
{
    if (!g_device) {
        ALCdevice* dev = alcOpenDevice(nullptr);
        if (!dev)
            return false;
        ALCcontext* ctx = alcCreateContext(dev, nullptr);
        // A context that cannot be created or made current closes the newly opened device, so a
        // failed acquire leaves nothing open.
        if (!ctx || !alcMakeContextCurrent(ctx)) {
            if (ctx)
                alcDestroyContext(ctx);
            alcCloseDevice(dev);
            return false;
        }
        // Closed at exit too, after the game's last run.
        static bool registered = false;
        // The exit hook is registered once per process, even when closeUnused closes the device
        // and a later acquire opens a new one.
        if (!registered)
            std::atexit(closeDevice);
        registered = true;
        g_device = dev;
        g_context = ctx;
        // Rolloff between each source's reference and maximum distance.
        alDistanceModel(AL_INVERSE_DISTANCE_CLAMPED);
    }
    alcMakeContextCurrent(g_context);
    ++g_users;
    return true;
}

void AudioDevice::release()
{
    // The count never drops below zero, and release never closes the device.
    if (g_users > 0)
        --g_users;
}

bool AudioDevice::isOpen() { return g_device != nullptr; }

ALCdevice* AudioDevice::device() { return g_device; }

int AudioDevice::users() { return g_users; }

bool AudioDevice::closeUnused()
{
    if (g_users > 0)
        return false;
    closeDevice();
    return true;
}

}
