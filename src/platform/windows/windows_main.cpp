// Glimmerhorn on Windows: the live show with the same options as elsewhere.
// SDL's WinMain calls this main (SDL.h names it SDL_main).
#include <SDL.h>
#include <windows.h>

#include <cstdio>
#include <string>

#include "platform/desktop_display.h"
#include "platform/windows/console.h"
#include "shell/live_options.h"
#include "shell/live_run.h"
#include "shell/shell.h"
#include "shell/show_stats.h"
#include "sound/song_player.h"

int main(int argc, char* argv[]) {
    routeMessages();
    LiveOptions options;
    std::string error;
    if (!parseLiveOptions(argc, argv, options, error)) {
        std::fprintf(stderr, "glimmerhorn: %s\n", error.c_str());
        return 2;
    }
    if (options.help) {
        tellViewer(liveUsageText());
        return 0;
    }
    if (options.version) {
        tellViewer("glimmerhorn " GLIMMERHORN_VERSION "\n");
        return 0;
    }
    if (options.window) requestWindow(options.scale);
    if (options.stats) printFrameStatsAtExit();
    songplayer::setStartOrder(options.startOrder);
    quitOnSignals();
    // The desktop in its own pixels: otherwise, at a display scaling above
    // 100 %, the system would stretch the window's pixels smoothly.
    SetProcessDPIAware();
    // Sleeps as short as a millisecond, for the frame pacing and the idle
    // polls (the system's default step is some 15 ms).
    timeBeginPeriod(1);
    return showMain();
}
