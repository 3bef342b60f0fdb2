// A live run on the desktop: the window or full screen, the sound
// library's quiet, the quit signals, and a display that answers (or SDL's
// dummy driver, said in one line).
#include <dlfcn.h>

#include <cstdio>
#include <cstdlib>

#include "platform/desktop/desktop_display.h"
#include "platform/desktop/live_run.h"
#include "platform/live_start.h"

namespace {

void setDefault(const char* name, const char* value) {
    if (!std::getenv(name)) setenv(name, value, 0);
}

bool isSet(const char* name) {
    const char* value = std::getenv(name);
    return value && *value;
}

bool displayAvailable() {
    return isSet("SDL_VIDEODRIVER") || std::getenv("DISPLAY") || std::getenv("WAYLAND_DISPLAY");
}

void ignoreAlsaError(const char*, int, const char*, int, const char*, ...) {}

// The ALSA library writes every failed probe of a missing sound card to the
// terminal; the show says in one line of its own that it plays silently.
// The video library loads ALSA later and gets this same, hushed, copy.
void hushAlsa() {
    void* alsa = dlopen("libasound.so.2", RTLD_LAZY | RTLD_GLOBAL);
    if (!alsa) return;
    using Handler = void (*)(const char*, int, const char*, int, const char*, ...);
    auto setHandler = reinterpret_cast<int (*)(Handler)>(dlsym(alsa, "snd_lib_error_set_handler"));
    if (setHandler) setHandler(ignoreAlsaError);
}

}  // namespace

void prepareLiveRun(const LiveDisplay& display) {
    if (display.window) requestWindow(display.scale);
    hushAlsa();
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
}
