// The shell's calls of the scene routines and of the sound start reach the
// show through wrappers (the linker's --wrap, set in the tests' build
// lines), so that a test can see which calls the shell makes and stand in
// for a scene. Without a hook every call goes straight through. Freeing a
// song and closing the sound system write their names to the release trace.
#pragma once
#include <functional>

// Runs in place of a scene routine, with the scene's name and the base
// order it was given (0 for the intro, which takes none).
extern std::function<void(const char* scene, int baseOrder)> sceneStandIn;
// Told of each call that starts the sound: "FSOUND_Init", "FMUSIC_LoadSong"
// and "FMUSIC_PlaySong"; the call itself still happens.
extern std::function<void(const char* call)> onSoundCall;
