// Glimmerhorn: a self-running 320x200 demo timed by its song.
#include <SDL.h>

#include <cstdio>
#include <string>

#include "platform/live_start.h"
#include "show/live_options.h"
#include "show/shell.h"
#include "show/show_stats.h"
#include "sound/song_player.h"

// Exits with 2 on a bad command line and with 0 after help or version; help wins when both are
// given.
int main(int argc, char* argv[]) {
    LiveOptions options;
    std::string error;
    if (!parseLiveOptions(argc, argv, options, error)) {
        std::fprintf(stderr, "glimmerhorn: %s\n", error.c_str());
        return 2;
    }
    if (options.help) {
        std::fputs(liveUsageText(), stdout);
        return 0;
    }
    if (options.version) {
        std::printf("glimmerhorn %s\n", GLIMMERHORN_VERSION);
        return 0;
    }
    // Registered before showMain registers its own exit handlers; since exit handlers run in
    // reverse order, the report prints after the show has been released.
    if (options.stats) printFrameStatsAtExit();
    songplayer::setStartOrder(options.startOrder);
    prepareLiveRun({options.window, options.scale});
    return showMain();
}
