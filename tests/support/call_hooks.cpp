/*
 * Provides the --wrap wrappers. Each scene wrapper goes through runScene, which hands the call to
 * sceneStandIn when one is set and otherwise calls the real routine. The sound-start wrappers tell
 * onSoundCall first and always make the real call. The free and close wrappers write their names
 * to the release trace and then make the real call.
 */
#include "support/call_hooks.h"

#include "ground/release_trace.h"

struct FMUSIC_MODULE;

std::function<void(const char*, int)> sceneStandIn;
std::function<void(const char*)> onSoundCall;

namespace {

// An empty std::function counts as no hook, so the real scene runs.
void runScene(const char* name, int baseOrder, void (*real)(int)) {
    if (sceneStandIn)
        sceneStandIn(name, baseOrder);
    else
        real(baseOrder);
}

void tell(const char* call) {
    if (onSoundCall) onSoundCall(call);
}

}  // namespace

// The symbols are the routines' mangled names.
extern "C" {
void __real__Z10introScenev();
void __real__Z14starfieldScenei(int);
void __real__Z12bouncerScenei(int);
void __real__Z14greetingsScenei(int);
void __real__Z9duckScenei(int);
void __real__Z16picturePairScenei(int);
void __real__Z10noiseScenei(int);
void __real__Z11mosaicScenei(int);
void __real__Z10juliaScenei(int);
bool __real__Z11FSOUND_Initiij(int, int, unsigned int);
FMUSIC_MODULE* __real__Z15FMUSIC_LoadSongPKc(const char*);
bool __real__Z15FMUSIC_PlaySongP13FMUSIC_MODULE(FMUSIC_MODULE*);
bool __real__Z15FMUSIC_FreeSongP13FMUSIC_MODULE(FMUSIC_MODULE*);
void __real__Z12FSOUND_Closev();

void __wrap__Z10introScenev() {
    runScene("introScene", 0, [](int) { __real__Z10introScenev(); });
}
void __wrap__Z14starfieldScenei(int b) { runScene("starfieldScene", b, __real__Z14starfieldScenei); }
void __wrap__Z12bouncerScenei(int b) { runScene("bouncerScene", b, __real__Z12bouncerScenei); }
void __wrap__Z14greetingsScenei(int b) { runScene("greetingsScene", b, __real__Z14greetingsScenei); }
void __wrap__Z9duckScenei(int b) { runScene("duckScene", b, __real__Z9duckScenei); }
void __wrap__Z16picturePairScenei(int b) { runScene("picturePairScene", b, __real__Z16picturePairScenei); }
void __wrap__Z10noiseScenei(int b) { runScene("noiseScene", b, __real__Z10noiseScenei); }
void __wrap__Z11mosaicScenei(int b) { runScene("mosaicScene", b, __real__Z11mosaicScenei); }
void __wrap__Z10juliaScenei(int b) { runScene("juliaScene", b, __real__Z10juliaScenei); }

bool __wrap__Z11FSOUND_Initiij(int rate, int channels, unsigned int flags) {
    // The hook is told before the real call, so it sees the call even when that call fails.
    tell("FSOUND_Init");
    return __real__Z11FSOUND_Initiij(rate, channels, flags);
}
FMUSIC_MODULE* __wrap__Z15FMUSIC_LoadSongPKc(const char* name) {
    tell("FMUSIC_LoadSong");
    return __real__Z15FMUSIC_LoadSongPKc(name);
}
bool __wrap__Z15FMUSIC_PlaySongP13FMUSIC_MODULE(FMUSIC_MODULE* song) {
    tell("FMUSIC_PlaySong");
    return __real__Z15FMUSIC_PlaySongP13FMUSIC_MODULE(song);
}

// The sound's release names itself in the release trace, between the
// routines that make its calls.
bool __wrap__Z15FMUSIC_FreeSongP13FMUSIC_MODULE(FMUSIC_MODULE* song) {
    // The name is traced before the real free, so its place in the trace falls between the
    // routines around it.
    traceRelease("FMUSIC_FreeSong");
    return __real__Z15FMUSIC_FreeSongP13FMUSIC_MODULE(song);
}
void __wrap__Z12FSOUND_Closev() {
    traceRelease("FSOUND_Close");
    __real__Z12FSOUND_Closev();
}
}
