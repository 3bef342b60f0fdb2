// Glimmerhorn in a web browser: the page starts the show with the options
// of its address (only --start-order means anything there); the web
// platform is the one the show runs on.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "shell/live_options.h"
#include "shell/shell.h"
#include "sound/song_player.h"

int main(int argc, char* argv[]) {
    LiveOptions options;
    std::string error;
    if (!parseLiveOptions(argc, argv, options, error)) {
        std::fprintf(stderr, "glimmerhorn: %s\n", error.c_str());
        std::exit(2);
    }
    songplayer::setStartOrder(options.startOrder);
    // SDL keeps the screen in memory; the web platform draws it on the page.
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    // The page learns of the end, as of a quit, through the exit.
    std::exit(showMain());
}
