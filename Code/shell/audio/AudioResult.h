#pragma once

namespace tideaudio {

// Results of the audio event kit: 0 is success, anything else a failure with a
// text of its own.
enum Result {
    RESULT_OK = 0,
    RESULT_NO_DEVICE,
    RESULT_UNINITIALIZED,
    RESULT_INITIALIZED,
    RESULT_INVALID_PARAM,
    RESULT_INVALID_HANDLE,
    RESULT_FILE_NOT_FOUND,
    RESULT_FILE_BAD,
    RESULT_PROJECT_BAD,
    RESULT_EVENT_NOT_FOUND,
    RESULT_PARAMETER_NOT_FOUND,
    RESULT_CATEGORY_NOT_FOUND,
    RESULT_NO_VOICE,
    RESULT_OUTPUT,
    RESULT_COUNT
};

// The text for a result; "Unknown error." outside the table.
const char* resultText(int result);

}
