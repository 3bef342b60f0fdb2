// Glimmerhorn in a web browser: the page starts the show with the options
// of its address (only --start-order means anything there); the web
// platform is the one the show runs on.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/live_start.h"
#include "show/live_options.h"
#include "show/shell.h"
#include "sound/song_player.h"

int main(int argc, char* argv[]) {
    LiveOptions options;
    std::string error;
    if (!parseLiveOptions(argc, argv, options, error)) {
        std::fprintf(stderr, "glimmerhorn: %s\n", error.c_str());
        std::exit(2);
    }
    songplayer::setStartOrder(options.startOrder);
    prepareLiveRun({});
    // The page learns of the end, as of a quit, through the exit.
    std::exit(showMain());
}
