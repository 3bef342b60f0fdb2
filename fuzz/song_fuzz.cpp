// A song file through the sound layer: loaded, played and mixed for a
// moment offline, its position asked, freed. A file it refuses must leave
// one of the layer's error codes.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "sound/song_output.h"
#include "sound/song_player.h"

namespace {

char songFile[] = "/tmp/song-fuzz-XXXXXX";

void removeSongFile() { unlink(songFile); }

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    int fd = mkstemp(songFile);
    if (fd < 0) std::abort();
    close(fd);
    std::atexit(removeSongFile);
    songplayer::setOutput(songplayer::Output::Offline);
    if (!FSOUND_Init(44100, 64, 0)) std::abort();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::FILE* f = std::fopen(songFile, "wb");
    if (!f || (size && std::fwrite(data, size, 1, f) != 1) || std::fclose(f) != 0) std::abort();
    FMUSIC_MODULE* song = FMUSIC_LoadSong(songFile);
    if (!song) {
        int error = FSOUND_GetError();
        if (error != FMOD_ERR_FILE_FORMAT && error != FMOD_ERR_FILE_BAD && error != FMOD_ERR_MEMORY) std::abort();
        return 0;
    }
    FMUSIC_PlaySong(song);
    songplayer::renderOffline(4096, nullptr, nullptr);
    if (FMUSIC_GetOrder(song) < 0 || FMUSIC_GetRow(song) < 0) std::abort();
    FMUSIC_FreeSong(song);
    return 0;
}
