// glimmerhorn-pacing: runs the whole show on simulated time and prints, for
// each scene, when it starts, how long it runs and the longest stretch in
// which the display holds one picture (same indices, same palette), with
// the song position where that stretch begins. The last line sums it up
// for the show before the end picture.
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "platform/virtual/virtual_platform.h"
#include "ground/music_clock.h"
#include "show/shell.h"
#include "sound/song_player.h"

namespace {

// Defaults when an option is not given: 10 simulated frames per second and seed 1. An empty assets
// path leaves the working directory as it is.
struct Options {
    int fps = 10;
    unsigned seed = 1;
    std::string assets;
};

// One stretch in which the display held the same picture. order and row stay -1 until songPosition
// fills them at the stretch's first frame.
struct Still {
    double seconds = 0, startSeconds = 0;
    int order = -1, row = -1;
};

// Times are simulated seconds. longest is the scene's longest still found so far.
struct Scene {
    std::string name;
    double startSeconds = 0, endSeconds = 0;
    Still longest;
};

VirtualPlatform* vp = nullptr;
std::vector<Scene> scenes;
std::vector<Uint8> shownPixels;
std::array<SDL_Color, 256> shownPalette{};
Still current;  // the picture on display since current.startSeconds
// False means no picture has been recorded yet for the current scene, so the next frame starts a
// still without closing one.
bool anyFrame = false;

// Converts a frame's simulated time units to seconds. For example, a frame stamped 2500 units on a
// platform counting 1000 units per second gives 2.5 s.
double secondsOf(const CapturedFrame& f) { return double(f.timeUnits) / double(vp->unitsPerSecond()); }

// Stores the current still's length at now and keeps it as the last scene's longest only if it is
// strictly longer, so on a tie the earlier still stays. Callers run this before current is
// overwritten.
void closeStill(double now) {
    current.seconds = now - current.startSeconds;
    if (!scenes.empty() && current.seconds > scenes.back().longest.seconds) scenes.back().longest = current;
}

void presented(const CapturedFrame& f) {
    const double now = secondsOf(f);
    const std::string scene = runningSceneName() ? runningSceneName() : "start-up";
    // Compares the whole index buffer and the raw palette bytes. A difference in either counts as
    // a new picture.
    const bool changed = !anyFrame || f.pixels != shownPixels ||
                         std::memcmp(f.palette.data(), shownPalette.data(), sizeof shownPalette) != 0;
    // A new scene name closes the running still into the old scene and ends the old scene at now.
    // Clearing anyFrame makes the new scene's first frame start a fresh still even when the
    // picture is unchanged, so no still spans two scenes.
    if (scenes.empty() || scenes.back().name != scene) {
        if (anyFrame) closeStill(now);
        if (!scenes.empty()) scenes.back().endSeconds = now;
        scenes.push_back(Scene{scene, now, now, {}});
        anyFrame = false;
    }
    if (!changed) return;
    if (anyFrame) closeStill(now);
    current = Still{0, now, -1, -1};
    // The song position is read at the frame that begins the still, so the report names where the
    // held picture started.
    songPosition(current.order, current.row);
    shownPixels = f.pixels;
    shownPalette = f.palette;
    anyFrame = true;
}

// Runs through atexit, both after main returns and when the show calls exit. It closes the open
// still and scene at the platform's current simulated time, not at the last frame.
void report() {
    const double end = double(vp->now()) / double(vp->unitsPerSecond());
    if (anyFrame) closeStill(end);
    if (!scenes.empty()) scenes.back().endSeconds = end;
    std::printf("%-16s %9s %9s %15s  %s\n", "scene", "start s", "length s", "longest still s", "from order.row");
    Still worst;
    std::string worstScene;
    // If no end picture appears, the summary covers the whole run.
    double endPictureAt = end;
    for (const Scene& s : scenes) {
        // The scene named showMain is listed as the end picture. The loop stops after printing it,
        // so later scenes are not listed and its stills never count toward the worst.
        const bool endPicture = s.name == "showMain";
        std::printf("%-16s %9.2f %9.2f %15.2f  %d.%d\n", endPicture ? "end picture" : s.name.c_str(), s.startSeconds,
                    s.endSeconds - s.startSeconds, s.longest.seconds, s.longest.order, s.longest.row);
        if (endPicture) {
            endPictureAt = s.startSeconds;
            break;
        }
        if (s.longest.seconds > worst.seconds) worst = s.longest, worstScene = s.name;
    }
    // Minutes and seconds come from whole minutes plus the remainder. For example, 125.5 s prints
    // as 2:05.50.
    std::printf("show %.2f s (%d:%05.2f) to the end picture, %.2f s in all; longest still before it %.2f s in %s "
                "from order %d row %d\n",
                endPictureAt, int(endPictureAt) / 60, endPictureAt - 60 * (int(endPictureAt) / 60), end, worst.seconds,
                worstScene.c_str(), worst.order, worst.row);
    std::fflush(stdout);
}

[[noreturn]] void usage(const char* problem) {
    std::fprintf(stderr, "glimmerhorn-pacing: %s\nusage: glimmerhorn-pacing [--fps N] [--seed N] [--assets DIR]\n",
                 problem);
    std::exit(1);
}

// Every option takes a value, so an option given last, or an unknown name, exits through usage. A
// non-numeric fps becomes 0 and fails the range check. A non-numeric seed becomes 0.
Options parse(int argc, char** argv) {
    Options o;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (i + 1 >= argc) usage(("missing value after " + arg).c_str());
        const char* value = argv[++i];
        if (arg == "--fps") o.fps = std::atoi(value);
        else if (arg == "--seed") o.seed = unsigned(std::strtoul(value, nullptr, 10));
        else if (arg == "--assets") o.assets = value;
        else usage(("unknown option " + arg).c_str());
    }
    if (o.fps < 1 || o.fps > 1000) usage("--fps must be 1 to 1000");
    return o;
}

}  // namespace

int main(int argc, char** argv) {
    const Options options = parse(argc, argv);
    // The directory is entered before the show starts, so the show's relative paths resolve inside
    // it.
    if (!options.assets.empty() && chdir(options.assets.c_str()) != 0) {
        std::fprintf(stderr, "glimmerhorn-pacing: cannot enter %s: %s\n", options.assets.c_str(), std::strerror(errno));
        return 1;
    }
    // Overwrite is set, so the dummy drivers replace any choice already in the environment.
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    // Never freed: the show's exit-time routines may still use it.
    vp = new VirtualPlatform(options.fps);
    vp->setRandomSeed(options.seed);
    vp->keepFrames = false;
    vp->onFrame = presented;
    useVirtualPlatform(vp);
    // The show leaves through exit() when start-up fails; report what ran.
    std::atexit(report);
    // showMain's result becomes the exit status, and report then runs as an exit handler.
    return showMain();
}
