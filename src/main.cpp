// Glimmerhorn: a self-running 320x200 demo timed by its song.
#include <SDL.h>

#include <cstdio>
#include <cstdlib>

#include "shell/live_run.h"
#include "shell/shell.h"

namespace {

void setDefault(const char* name, const char* value) {
    if (!std::getenv(name)) setenv(name, value, 0);
}

bool isSet(const char* name) {
    const char* value = std::getenv(name);
    return value && *value;
}

bool displayAvailable() {
    const char* driver = std::getenv("SDL_VIDEODRIVER");
    if (driver && *driver) return true;
    return std::getenv("DISPLAY") || std::getenv("WAYLAND_DISPLAY");
}

}  // namespace

int main(int, char*[]) {
    // Hard pixel edges when the 320x200 mode is scaled to the desktop, and
    // presents in step with the display's refresh.
    setDefault("SDL12COMPAT_SCALE_METHOD", "nearest");
    setDefault("SDL12COMPAT_SYNC_TO_VBLANK", "1");
    quitOnSignals();
    if (!displayAvailable()) {
        std::fprintf(stderr, "glimmerhorn: no display found; running the show on SDL's dummy video driver\n");
        setenv("SDL_VIDEODRIVER", "dummy", 1);
    } else if (std::getenv("DISPLAY")) {
        // Without this SDL would fall back to a driver that shows nothing.
        if (!isSet("SDL_VIDEODRIVER") && !isSet("WAYLAND_DISPLAY") && !xServerAnswers()) {
            std::fprintf(stderr,
                         "glimmerhorn: no X server answers at DISPLAY=%s; running the show on SDL's dummy video "
                         "driver\n",
                         std::getenv("DISPLAY"));
            setenv("SDL_VIDEODRIVER", "dummy", 1);
        }
        endOnLostXConnection();
    }
    return showMain();
}
