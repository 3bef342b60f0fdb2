// The sound-library API over libopenmpt: a loaded song keeps its file and a
// player made from it; playing, stopping and the position go through the
// output (song_output.cpp).
//
// The last-error code is set by every call that fails and left alone by
// calls that succeed, except FSOUND_Init, which starts it afresh at 0 (or 3
// when it falls back to the silent output because there is no device).
#include "sound/song_player.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <new>
#include <ostream>

#include "sound/song_player_internal.h"

namespace {

using songplayer::Output;

// Main thread only.
int lastError = FMOD_ERR_NONE;
float reportedVersion = 3.61f;
int startOrder = 0;
bool initialised = false;
std::vector<FMUSIC_MODULE*> loadedSongs;

std::ostream silentLog(nullptr);

bool fail(int code) {
    lastError = code;
    return false;
}

FMUSIC_MODULE* failLoad(int code) {
    lastError = code;
    return nullptr;
}

bool usable(FMUSIC_MODULE* song) {
    if (!initialised) return fail(FMOD_ERR_UNINITIALIZED);
    if (!song || std::find(loadedSongs.begin(), loadedSongs.end(), song) == loadedSongs.end())
        return fail(FMOD_ERR_INVALID_PARAM);
    return true;
}

std::unique_ptr<openmpt::module> makePlayer(const std::vector<std::byte>& file) {
    auto player = std::make_unique<openmpt::module>(file, silentLog);
    player->set_repeat_count(-1);
    player->ctl_set_integer("dither", 0);
    return player;
}

}  // namespace

float FSOUND_GetVersion() { return reportedVersion; }

bool FSOUND_Init(int mixRate, int, unsigned int) {
    if (initialised) return fail(FMOD_ERR_BUSY);
    if (mixRate <= 0) return fail(FMOD_ERR_INVALID_PARAM);
    lastError = FMOD_ERR_NONE;
    const Output requested = songplayer::activeOutput();
    if (songoutput::open() != requested) lastError = FMOD_ERR_INIT;  // only the device falls back
    initialised = true;
    return true;
}

int FSOUND_GetError() { return lastError; }

void FSOUND_Close() {
    if (!initialised) {
        fail(FMOD_ERR_UNINITIALIZED);
        return;
    }
    songoutput::close();
    for (FMUSIC_MODULE* song : loadedSongs) delete song;
    loadedSongs.clear();
    initialised = false;
}

FMUSIC_MODULE* FMUSIC_LoadSong(const char* fileName) {
    if (!initialised) return failLoad(FMOD_ERR_UNINITIALIZED);
    if (!fileName) return failLoad(FMOD_ERR_INVALID_PARAM);
    std::FILE* f = std::fopen(fileName, "rb");
    if (!f) return failLoad(errno == ENOENT || errno == ENOTDIR ? FMOD_ERR_FILE_NOTFOUND : FMOD_ERR_FILE_BAD);
    try {
        auto song = std::make_unique<FMUSIC_MODULE>();
        std::byte chunk[65536];
        size_t got;
        while ((got = std::fread(chunk, 1, sizeof chunk, f)) > 0) song->file.insert(song->file.end(), chunk, chunk + got);
        const bool readFailed = std::ferror(f);
        std::fclose(f);
        f = nullptr;
        if (readFailed) return failLoad(FMOD_ERR_FILE_BAD);
        song->player = makePlayer(song->file);
        loadedSongs.push_back(song.get());
        return song.release();
    } catch (const std::bad_alloc&) {
        fail(FMOD_ERR_MEMORY);
    } catch (const openmpt::exception&) {
        fail(FMOD_ERR_FILE_FORMAT);
    }
    if (f) std::fclose(f);
    return nullptr;
}

bool FMUSIC_PlaySong(FMUSIC_MODULE* song) {
    if (!usable(song)) return false;
    std::unique_ptr<openmpt::module> fresh;
    if (song->played) {
        try {
            fresh = makePlayer(song->file);
        } catch (const std::exception&) {
            return fail(FMOD_ERR_MEMORY);  // the same file loaded before: only memory can be short
        }
    }
    // Neither player is being mixed: a fresh one is not yet in place, and a
    // song plays only once before it needs a fresh one.
    openmpt::module& player = fresh ? *fresh : *song->player;
    if (startOrder != 0) player.set_position_order_row(startOrder, 0);
    song->played = true;
    songoutput::play(song, std::move(fresh));
    return true;
}

bool FMUSIC_FreeSong(FMUSIC_MODULE* song) {
    if (!usable(song)) return false;
    songoutput::stop(song);
    loadedSongs.erase(std::find(loadedSongs.begin(), loadedSongs.end(), song));
    delete song;
    return true;
}

int FMUSIC_GetOrder(FMUSIC_MODULE* song) { return usable(song) ? songoutput::position(song).order : -1; }

int FMUSIC_GetRow(FMUSIC_MODULE* song) { return usable(song) ? songoutput::position(song).row : -1; }

namespace songplayer {

void setStartOrder(int order) { startOrder = order; }

void playSilently() {
    FMUSIC_MODULE* song = songoutput::playingSong();
    if (!song || activeOutput() != Output::Automatic) return;
    songoutput::playSilently();
    FMUSIC_PlaySong(song);
}

void setReportedVersion(float version) { reportedVersion = version; }

}  // namespace songplayer
