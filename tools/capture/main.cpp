// glimmerhorn-capture: runs the show on simulated time and writes what a
// viewer would see and hear into a movie file.
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "capture/installed_show.h"
#include "capture/options.h"
#include "capture/output_check.h"
#include "capture/recorder.h"
#include "capture/song_facts.h"
#include "ground/calm_mode.h"
#include "platform/virtual/virtual_platform.h"
#include "show/shell.h"
#include "sound/song_player.h"

namespace {

// Output names are taken from where the capture was started, also when it
// runs in another asset folder.
void anchor(std::string& path, const std::string& startFolder) {
    if (!path.empty() && path[0] != '/') path = startFolder + "/" + path;
}

[[noreturn]] void fail(const std::string& message) {
    std::fprintf(stderr, "glimmerhorn-capture: %s\n", message.c_str());
    std::exit(1);
}

// The show leaves through exit() as often as by returning: whichever way,
// the files are completed.
void finishAtExit() { capture::finishRecording(); }

// Ctrl-C ends the capture at the next frame with complete files. (The video
// library leaves handlers that are already set alone.)
void interrupt(int) { capture::interruptRecording(); }

}  // namespace

int main(int argc, char** argv) {
    capture::Options options;
    std::string error;
    if (!capture::parseOptions(argc, argv, options, error)) fail(error + " (see --help)");
    if (options.help) {
        std::fputs(capture::usageText(), stdout);
        return 0;
    }
    if (options.version) {
        std::printf("glimmerhorn-capture %s\n", GLIMMERHORN_VERSION);
        return 0;
    }
    if (options.assets.empty()) options.assets = capture::defaultShowFolder();
    if (!options.assets.empty()) {
        char folder[4096];
        if (!getcwd(folder, sizeof folder)) fail(std::string("cannot tell the working folder: ") + std::strerror(errno));
        for (std::string* path : {&options.output, &options.framesDir, &options.wavFile, &options.logFile})
            anchor(*path, folder);
    }
    if (!options.assets.empty() && chdir(options.assets.c_str()) != 0)
        fail("cannot enter the asset folder " + options.assets + ": " + std::strerror(errno));
    if (!capture::checkOutputs(options, error)) fail(error);
    capture::SongFacts facts;
    if (!capture::readSongFacts("intro.xm", options.startOrder, options.stopOrder, facts, error)) fail(error);
    // Only a capture to the show's end needs the wrap from the start.
    if (options.stopOrder < 0) capture::startWrapCount(facts, true);

    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    // Never freed: the show's exit-time routines may still use it.
    auto* vp = new VirtualPlatform(options.fps);
    vp->setRandomSeed(options.seed);
    if (!capture::startRecording(*vp, options, facts, error)) fail(error);
    useVirtualPlatform(vp);
    songplayer::setStartOrder(options.startOrder);
    setCalmMode(options.calm);
    std::atexit(finishAtExit);
    std::signal(SIGINT, interrupt);
    std::signal(SIGTERM, interrupt);

    showMain();
    capture::playOutToWrap();
    return capture::finishRecording() ? 0 : 1;
}
