// glimmerhorn-flash-meter: counts the show's flashes scene by scene, in
// phase (the mean colour of each field and of the whole screen) and per
// pixel (over more than a quarter of a field), general and red. It runs the
// show itself on simulated time, as the capture tool does, or reads the
// frame pictures and log a capture wrote.
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <set>
#include <string>

#include "flash_meter/flash_meter.h"
#include "flash_meter/frame_sources.h"

namespace {

// Holds the parsed command line; main also fills run.fps from the log and copies it into
// meter.fps.
struct Options {
    flash::ShowRun run;
    flash::MeterSettings meter;
    std::string assets, framesDir, log;
    bool fpsGiven = false;
    bool check = false;
    std::set<std::string> movingDetail;  // scenes whose per-pixel rates --check only reports
};

const char* const kUsage =
    "usage: glimmerhorn-flash-meter [options]\n"
    "Counts flashes in the show's frames, scene by scene: the most in any one second, in phase\n"
    "(the mean colour of the whole screen and of each field) and per pixel (the rate more than\n"
    "a quarter of a field's pixels reach), general and red.\n"
    "  --fps N                frames per second (default 70)\n"
    "  --calm                 the show in calm mode\n"
    "  --start-order N        start the song at order N\n"
    "  --stop-order N         stop once the song reaches order N\n"
    "  --seed N               random seed (default 1)\n"
    "  --assets DIR           run the show in DIR (default: the working directory)\n"
    "  --frames DIR --log FILE  measure a capture's frame pictures and log instead of running the show\n"
    "  --field K              a field is 1/K of the screen's width and height (default 4; 3 is larger)\n"
    "  --check                exit with status 1 unless every scene stays within the calm targets:\n"
    "                         in phase and per pixel at most 3 flashes in any second, and no red\n"
    "                         flash in phase\n"
    "  --moving-detail SCENE  with --check, only report SCENE's per-pixel rates (repeatable)\n";

// These are globals because report goes to runShow as a plain function pointer and cannot capture;
// the sink reaches the meter the same way.
std::unique_ptr<flash::FlashMeter> meter;
Options options;
std::chrono::steady_clock::time_point started;

// Usage errors exit with status 2, apart from status 1 for failed checks and read errors.
[[noreturn]] void usage(const std::string& problem) {
    std::fprintf(stderr, "glimmerhorn-flash-meter: %s (see --help)\n", problem.c_str());
    std::exit(2);
}

// The number is rejected when the text is empty, when characters trail it ("70x"), when strtol
// overflows, or when it is outside min to max.
long number(const std::string& name, const char* text, long min, long max) {
    char* end = nullptr;
    errno = 0;
    const long value = std::strtol(text, &end, 10);
    if (errno || *end || end == text || value < min || value > max)
        usage(name + " needs a whole number from " + std::to_string(min) + " to " + std::to_string(max));
    return value;
}

// Flags without values are matched first. Every other "--" argument takes the next argument as its
// value, even when that value starts with "--".
Options parse(int argc, char** argv) {
    Options o;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "-h" || arg == "--help") {
            std::fputs(kUsage, stdout);
            std::exit(0);
        }
        if (arg == "--calm") {
            o.run.calm = true;
            continue;
        }
        if (arg == "--check") {
            o.check = true;
            continue;
        }
        if (arg.rfind("--", 0) != 0) usage("unknown argument '" + arg + "'");
        if (i + 1 >= argc) usage(arg + " needs a value");
        const char* value = argv[++i];
        // The start order runs from 0 to 255 and the stop order from 1 to 256. A stop order of -1,
        // the default, means the end of the show.
        if (arg == "--fps") o.run.fps = int(number(arg, value, 1, 1000)), o.fpsGiven = true;
        else if (arg == "--start-order") o.run.startOrder = int(number(arg, value, 0, 255));
        else if (arg == "--stop-order") o.run.stopOrder = int(number(arg, value, 1, 256));
        else if (arg == "--seed") o.run.seed = unsigned(number(arg, value, 0, 4294967295L));
        else if (arg == "--field") o.meter.fieldDivisions = int(number(arg, value, 1, 20));
        else if (arg == "--assets") o.assets = value;
        else if (arg == "--frames") o.framesDir = value;
        else if (arg == "--log") o.log = value;
        else if (arg == "--moving-detail") o.movingDetail.insert(value);
        else usage("unknown option " + arg);
    }
    // Measuring a capture needs both the pictures and their log, so one without the other is an
    // error.
    if (o.framesDir.empty() != o.log.empty()) usage("--frames and --log go together");
    return o;
}

// 4515 frames at 70 fps are 64.5 s and print as "1:04.5". The zero padding keeps seconds under ten
// two digits wide.
std::string clock(uint64_t frame, int fps) {
    const double seconds = double(frame) / fps;
    char text[32];
    std::snprintf(text, sizeof text, "%d:%04.1f", int(seconds) / 60, seconds - 60 * (int(seconds) / 60));
    return text;
}

// Prints the table; the status --check asks for.
int report() {
    // Without a meter there is nothing to report, so the status is 1.
    if (!meter) return 1;
    const int fps = meter->settings().fps;
    const int k = meter->settings().fieldDivisions;
    // The field size is printed with integer division, so K = 3 shows 106x66.
    std::printf("flash meter: %llu frames at %d fps, fields of 1/%d of the screen (%dx%d)%s\n",
                static_cast<unsigned long long>(meter->frameCount()), fps, k, 320 / k, 200 / k,
                options.run.calm ? ", calm mode" : "");
    std::printf("the most flashes in one second; in phase: whole screen, worst field, red; per pixel: over more "
                "than 1/4 of a field, general and red\n");
    std::printf("%-16s %7s %7s | %6s %6s %5s | %6s %5s | %s\n", "scene", "from", "to", "screen", "field", "red",
                "pixels", "red", "worst field / pixels at");
    bool passed = true;
    std::string failures;
    for (const flash::SceneFlashes& s : meter->scenes()) {
        std::printf("%-16s %7s %7s | %6.1f %6.1f %5.1f | %6.1f %5.1f | %s / %s\n", s.scene.c_str(),
                    clock(s.firstFrame, fps).c_str(), clock(s.firstFrame + s.frames, fps).c_str(), s.screen, s.field,
                    s.red, s.pixels, s.pixelsRed, s.field > 0 ? clock(s.fieldAt, fps).c_str() : "-",
                    s.pixels > 0 ? clock(s.pixelsAt, fps).c_str() : "-");
        // Scenes named with --moving-detail still print their per-pixel rates, but those rates do
        // not fail the check.
        const bool detail = options.movingDetail.count(s.scene) != 0;
        // The check fails on more than 3 flashes in a second in phase or per pixel, or on any
        // whole red flash in phase.
        if (s.screen > 3 || s.field > 3 || s.red >= 1 || (!detail && (s.pixels > 3 || s.pixelsRed > 3))) {
            passed = false;
            failures += " " + s.scene;
        }
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    std::printf("measured in %.1f s\n", seconds);
    if (options.check) std::printf("check: %s%s\n", passed ? "within the targets" : "over the targets in", failures.c_str());
    std::fflush(stdout);
    return options.check && !passed ? 1 : 0;
}

}  // namespace

int main(int argc, char** argv) {
    options = parse(argc, argv);
    started = std::chrono::steady_clock::now();
    const bool fromCapture = !options.framesDir.empty();
    // A capture given without --fps takes its rate from the log, and 0 means the log is too short
    // to tell.
    if (fromCapture && !options.fpsGiven) {
        options.run.fps = flash::captureLogFps(options.log);
        if (options.run.fps == 0) usage("cannot tell the frame rate from " + options.log + "; give --fps");
    }
    // The meter's window is fps frames, so the rate fed in must be the rate the frames were shown
    // at.
    options.meter.fps = options.run.fps;
    meter = std::make_unique<flash::FlashMeter>(options.meter);
    auto sink = [](const Uint8* indices, const SDL_Color* palette, const std::string& scene) {
        meter->addFrame(indices, palette, scene);
    };
    if (fromCapture) {
        std::string error;
        if (!flash::readCapture(options.framesDir, options.log, sink, error)) {
            std::fprintf(stderr, "glimmerhorn-flash-meter: %s\n", error.c_str());
            return 1;
        }
        return report();
    }
    // The show reads its files from the working folder, so the folder is changed before it runs.
    if (!options.assets.empty() && chdir(options.assets.c_str()) != 0) {
        std::fprintf(stderr, "glimmerhorn-flash-meter: cannot enter %s: %s\n", options.assets.c_str(),
                     std::strerror(errno));
        return 1;
    }
    // runShow can end the process itself after calling report through done. The report below runs
    // only when runShow returns.
    flash::runShow(options.run, sink, report);
    return report();
}
