/*
 * Holds the scene table and turns the running routine into a scene name for reports. sceneNow
 * combines the shell's running routine with juliaScene's curve flag.
 */
#include "show/scene_table.h"

#include <cstring>
#include <iterator>

#include "scenes/julia.h"
#include "show/shell.h"

namespace {

// Julia and Lissajous share the routine and base 73; their end orders, 77 and 79, are baseOrder +
// 4 and + 6 in juliaScene.
constexpr SceneRow kScenes[] = {
    {"intro", "introScene", 0, 19},
    {"starfield", "starfieldScene", 19, 40},
    {"bouncer", "bouncerScene", 40, 50},
    {"greetings", "greetingsScene", 50, 59},
    {"duck", "duckScene", 59, 63},
    {"picture pair", "picturePairScene", 63, 65},
    {"noise", "noiseScene", 65, 69},
    {"mosaic", "mosaicScene", 69, 73},
    {"Julia", "juliaScene", 73, 77},
    {"Lissajous", "juliaScene", 73, 79},
    {"end picture", "showMain", 79, -1},
};

}  // namespace

std::span<const SceneRow> sceneTable() { return kScenes; }

// A null routine matches nothing; because the search stops at the first match, juliaScene finds
// its Julia row.
const SceneRow* sceneOfRoutine(const char* routine) {
    for (const SceneRow& row : kScenes)
        if (routine && std::strcmp(row.routine, routine) == 0) return &row;
    return nullptr;
}

const char* sceneName(const char* routine, bool closingCurve) {
    if (!routine) return "start-up";
    const SceneRow* row = sceneOfRoutine(routine);
    if (!row) return routine;
    // The curve is the row after the flight, drawn by the same routine.
    if (closingCurve && row + 1 != std::end(kScenes) && std::strcmp(row[1].routine, routine) == 0) ++row;
    return row->name;
}

const char* sceneNow() { return sceneName(runningSceneName(), juliaCurveRunning()); }
