// The song player: loads a tracker module, plays it for ever and tells which
// order and row the listener is hearing. Built on libopenmpt for decoding
// and a sound device for output (SDL audio, or the web page's worklet).
#pragma once

// The output is chosen there, before FSOUND_Init.
#include "sound/song_output.h"

struct FMUSIC_MODULE;  // one loaded song; opaque to callers

// Error codes of FSOUND_GetError. A failing call sets the code; a call that
// succeeds leaves it, except FSOUND_Init, which sets it to 0, or to
// FMOD_ERR_INIT when there is no audio device and the song plays silently
// (the init still succeeds). Position queries that fail return -1.
enum {
    FMOD_ERR_NONE = 0,
    FMOD_ERR_BUSY = 1,           // init called twice
    FMOD_ERR_UNINITIALIZED = 2,  // used before init
    FMOD_ERR_INIT = 3,           // no output device
    FMOD_ERR_FILE_NOTFOUND = 9,
    FMOD_ERR_FILE_FORMAT = 10,
    FMOD_ERR_FILE_BAD = 11,
    FMOD_ERR_MEMORY = 12,
    FMOD_ERR_INVALID_PARAM = 14,
};

float FSOUND_GetVersion();
bool FSOUND_Init(int mixRate, int maxSoftwareChannels, unsigned int flags);
int FSOUND_GetError();
void FSOUND_Close();

FMUSIC_MODULE* FMUSIC_LoadSong(const char* fileName);
bool FMUSIC_PlaySong(FMUSIC_MODULE* song);
bool FMUSIC_FreeSong(FMUSIC_MODULE* song);
int FMUSIC_GetOrder(FMUSIC_MODULE* song);
int FMUSIC_GetRow(FMUSIC_MODULE* song);

namespace songplayer {

// The order at which FMUSIC_PlaySong starts the song (normally 0).
void setStartOrder(int order);

}  // namespace songplayer
