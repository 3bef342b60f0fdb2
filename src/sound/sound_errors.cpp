/*
 * Turns the sound library's error codes into their texts. The table is indexed by the code itself,
 * so each enum value of song_player.h lands on its own line; for example, FMOD_ERR_FILE_NOTFOUND =
 * 9 gives "File not found".
 */
#include "sound/sound_errors.h"

namespace {

const char* const soundErrors[] = {
    "No errors",
    "Cannot call this command after FSOUND_Init.  Call FSOUND_Close first.",
    "This command failed because FSOUND_Init was not called or called properly",
    "Error initializing output device.",
    "The output device is already in use and cannot be reused.",
    "Playing the sound failed.",
    "Soundcard does not support the features needed for this soundsystem (16bit stereo output)",
    "Error setting cooperative level for hardware.",
    "Error creating hardware sound buffer.",
    "File not found",
    "Unknown file format",
    "Error loading file",
    "Not enough memory ",
    "The version number of this file format is not supported",
    "An invalid parameter was passed to this function",
    "Tried to use an EAX command on a non EAX enabled channel or output.",
    "Failed to allocate a new channel",
    "Recording not supported on this device",
    "Required Mediaplayer codec is not installed",
};

}  // namespace

const char* soundErrorText(int code) {
    // The cast to unsigned lets one comparison reject both ends: -1 becomes the largest unsigned
    // value and, like any code of 19 or more, fails the bound of the 19 texts.
    unsigned index = unsigned(code);
    return index < sizeof soundErrors / sizeof *soundErrors ? soundErrors[index] : "Unknown error";
}
