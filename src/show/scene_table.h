// The show's scenes in the order they play: the name every report gives
// them (the live --stats, the capture summary, the pacing and CPU tools),
// the routine that draws each and the song orders it plays between. The
// schedule takes its base orders and gates from here; juliaScene draws two
// scenes, the Julia-set flight and then the Lissajous curve.
#pragma once
#include <span>

struct SceneRow {
    const char* name;     // "intro", ..., "Julia", "Lissajous", "end picture"
    const char* routine;  // as runningSceneName() gives it, and the capture log writes it
    int baseOrder;        // the order the schedule hands the routine
    int endOrder;         // where it gives way: the next routine's base order, or the next part's start
};

// Every scene, the end picture last (its end order is -1: it stays until the
// song wraps round).
std::span<const SceneRow> sceneTable();

// The first row drawn by `routine`, or null for a routine the table does not
// hold.
const SceneRow* sceneOfRoutine(const char* routine);
// The scene a frame belongs to, from the routine running (null during
// start-up) and whether juliaScene has moved on to its curve.
const char* sceneName(const char* routine, bool closingCurve);
// The same for the frame on screen now.
const char* sceneNow();
