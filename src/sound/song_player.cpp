// Interim song player: reports the version and accepts calls; the real
// player replaces this file.
#include "sound/song_player.h"

namespace {
int lastError = 0;
float reportedVersion = 3.61f;
songplayer::Output output = songplayer::Output::Automatic;
}  // namespace

float FSOUND_GetVersion() { return reportedVersion; }
bool FSOUND_Init(int, int, unsigned int) { return true; }
int FSOUND_GetError() { return lastError; }
void FSOUND_Close() {}
FMUSIC_MODULE* FMUSIC_LoadSong(const char*) { lastError = FMOD_ERR_FILE_NOTFOUND; return nullptr; }
bool FMUSIC_PlaySong(FMUSIC_MODULE*) { return false; }
bool FMUSIC_FreeSong(FMUSIC_MODULE*) { return false; }
int FMUSIC_GetOrder(FMUSIC_MODULE*) { return 0; }
int FMUSIC_GetRow(FMUSIC_MODULE*) { return 0; }

namespace songplayer {
void setOutput(Output o) { output = o; }
Output activeOutput() { return output; }
void renderOffline(uint64_t, AudioSink, void*) {}
uint64_t renderedFrames() { return 0; }
void setReportedVersion(float v) { reportedVersion = v; }
}  // namespace songplayer
