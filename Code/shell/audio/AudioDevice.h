#pragma once
#include <AL/alc.h>

namespace tideaudio {

// The one OpenAL device and context of the process. It is opened by the first
// user and stays open across game restarts; the game's sound and the video
// sound share it. No device means the caller runs silent.
class AudioDevice {
public:
    // Opens the device and context on first use (and makes the context
    // current); false when no output device can be opened.
    static bool acquire();
    // A user is done with it; the device stays open for the next one.
    static void release();
    static bool isOpen();
    static ALCdevice* device();
    static int users();
    // Closes the device when nobody holds it, so the next acquire opens a new
    // one (tests switch OpenAL's output this way).
    static bool closeUnused();
};

}
