// The sound library's texts for its error codes (FSOUND_GetError).
#pragma once

// "Unknown error" for a code it does not know.
const char* soundErrorText(int code);
