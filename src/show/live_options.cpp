/*
 * Parses the live command line into LiveOptions. Flags are matched whole, and the two numbered
 * options accept either "--name=N" or "--name N". A repeated option overwrites the earlier value.
 */
#include "show/live_options.h"

#include <cerrno>
#include <cstdlib>

#include "ground/calm_mode.h"

namespace {

constexpr int kMaxScale = 16;
constexpr int kMaxOrder = 255;

// Rejects empty text, trailing characters ("12x"), overflow (errno) and values out of range.
// strtol skips leading whitespace, so " 12" is accepted.
bool parseWhole(const std::string& text, int min, int max, int& value) {
    if (text.empty()) return false;
    errno = 0;
    char* end = nullptr;
    long parsed = std::strtol(text.c_str(), &end, 10);
    if (errno != 0 || *end != '\0' || parsed < min || parsed > max) return false;
    value = int(parsed);
    return true;
}

}  // namespace

const char* liveUsageText() {
    return "usage: glimmerhorn [options]\n"
           "Plays the Glimmerhorn demo, full screen, timed by its song. Escape or q quits.\n"
           "  --window           play in a window instead of the full screen\n"
           "  --scale N          in a window with pixels N times as large (default with --window:\n"
           "                     the largest whole number that fits the desktop)\n"
           "  --start-order N    start the song at order N and skip what lies before\n"
           "  --calm             calm mode: the mosaic and the Julia-set flight without their\n"
           "                     fast flashing (see the warning in the README)\n"
           "  --stats            at exit, print for each scene the frames shown, their mean rate,\n"
           "                     99th-percentile frame time and late frames, and the display's refresh\n"
           "  --version          print the version and exit\n"
           "  --help             print this help and exit\n";
}

bool parseLiveOptions(int argc, char** argv, LiveOptions& o, std::string& error) {
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        // Flags are compared before any "=" split, so "--help=1" reaches the numbered-option
        // lookup and fails there as unknown.
        if (arg == "-h" || arg == "--help") {
            o.help = true;
            continue;
        }
        if (arg == "--version") {
            o.version = true;
            continue;
        }
        if (arg == "--window") {
            o.window = true;
            continue;
        }
        if (arg == "--stats") {
            o.stats = true;
            continue;
        }
        if (arg == "--calm") {
            o.calm = true;
            setCalmMode(true);
            continue;
        }
        std::string value;
        bool hasValue = false;
        // "--scale=3" becomes arg "--scale" and value "3"; an argument starting with "--" and
        // containing an "=" is split at its first "=".
        if (size_t eq = arg.find('='); arg.rfind("--", 0) == 0 && eq != std::string::npos) {
            value = arg.substr(eq + 1);
            arg.resize(eq);
            hasValue = true;
        }
        // Only these two names take a number; anything else is an error quoting the argument as
        // typed.
        int* target = arg == "--scale" ? &o.scale : arg == "--start-order" ? &o.startOrder : nullptr;
        if (!target) return error = "unknown option '" + std::string(argv[i]) + "' (see --help)", false;
        if (!hasValue) {
            if (i + 1 >= argc) return error = arg + " needs a number", false;
            // The next argument is taken as the value whatever it is, so "--scale --window" fails
            // with the value '--window'.
            value = argv[++i];
        }
        // Scale must be 1 to 16 and the start order 0 to 255.
        int min = target == &o.scale ? 1 : 0, max = target == &o.scale ? kMaxScale : kMaxOrder;
        if (!parseWhole(value, min, max, *target))
            return error = arg + " needs a whole number from " + std::to_string(min) + " to " + std::to_string(max) +
                           ", not '" + value + "'",
                   false;
        if (target == &o.scale) o.window = true;
    }
    return true;
}
