/*
 * Maps a result code to its message through a table indexed by the code. The table follows the
 * order of the Result enum, so the two must change together.
 */
#include "shell/audio/AudioResult.h"

namespace tideaudio {

const char* resultText(int result)
{
    static const char* const texts[RESULT_COUNT] = {
        "No errors.",
        "No audio output device could be opened.",
        "The event system is not initialised.",
        "The event system is already initialised.",
        "An invalid parameter was passed to this function.",
        "An invalid object was used.",
        "File not found.",
        "The sound file could not be decoded.",
        "The event project is malformed.",
        "No event has this path.",
        "The event has no parameter of this name.",
        "No category has this name.",
        "No voice is free to play the event.",
        "The audio output reported an error.",
    };
    // Negative codes and codes at or above RESULT_COUNT get the fallback text instead of reading
    // past the table.
    if (result < 0 || result >= RESULT_COUNT)
        return "Unknown error.";
    return texts[result];
}

}
