/*
 * Parses the capture's command line into Options and builds the usage text. parseOptions walks
 * argv once. Help and version end parsing at once, a word that does not start with "--" is the
 * output file, and every other "--name" is looked up in a table of bounded numbers or a table of
 * text options. Its value comes after "=" or from the next argument. Numbers are copied into
 * Options only after the loop and the checks on output, aspect and preset have passed, so Options
 * keeps its defaults for any number that was not given.
 */
#include "capture/options.h"

#include <algorithm>
#include <cerrno>
#include <iterator>
#include <climits>
#include <cstdlib>

namespace capture {

namespace {

// The name must be strictly longer than the tail, so "a.mp4" (5 > 4) passes while a bare ".mp4"
// does not.
bool endsWith(const std::string& s, const std::string& tail) {
    return s.size() > tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

// Empty text is refused first, since strtol would return 0 for it. errno is cleared so an overflow
// (ERANGE) is caught, and the end check refuses trailing text such as "12x". `value` may already
// be written when this returns false.
bool parseNumber(const std::string& text, long min, long max, long& value) {
    if (text.empty()) return false;
    errno = 0;
    char* end = nullptr;
    value = std::strtol(text.c_str(), &end, 10);
    return errno == 0 && *end == '\0' && value >= min && value <= max;
}

}  // namespace

// The text is built once into a static, so the returned pointer stays valid for the rest of the
// run; the crf default is spliced in from kDefaultCrf.
const char* usageText() {
    static const std::string text = std::string() + "usage: glimmerhorn-capture [options] OUTPUT.mp4|OUTPUT.mkv\n"
           "Runs the show with simulated time and writes what a viewer sees and hears.\n"
           "  --assets DIR       run in DIR (default: the working directory)\n"
           "  --fps N            video frames per second (default 60)\n"
           "  --aspect square    square pixels as the show displays them, 1728x1080 (default)\n"
           "  --aspect 4:3       the era's 4:3 monitor with tall pixels, 1440x1080\n"
           "  --scale N          square pixels of exactly N x N, N times 320x200\n"
           "  --crf N            constant quality, 0 (lossless) to 51; lower is larger (default " + std::to_string(kDefaultCrf) + ")\n"
           "  --preset NAME      libx264 preset, ultrafast (default, fastest) to veryslow (smallest)\n"
           "  --calm             the show in calm mode, without the fast flashing\n"
           "  --seed N           random seed (default 1)\n"
           "  --start-order N    start the song at order N\n"
           "  --stop-order N     stop once the song reaches order N\n"
           "  --frames DIR       also write every frame as a paletted PNG\n"
           "  --wav FILE         also write the sound as a WAV file\n"
           "  --log FILE         one line per frame: frame, ms, order, row, scene\n"
           "  --version          print the version\n";
    return text.c_str();
}

bool parseOptions(int argc, char** argv, Options& o, std::string& error) {
    struct Numeric {
        const char* name;
        long min, max;
        long value = 0;
        bool given = false;
    };
    // Each entry carries its own bounds; `given` records whether the option appeared, so defaults
    // already in Options are only replaced by values actually typed.
    Numeric fps{"--fps", 1, 1000}, scale{"--scale", 1, 16}, seed{"--seed", 0, UINT_MAX},
        start{"--start-order", 0, 255}, stop{"--stop-order", 1, 256}, crf{"--crf", 0, 51};
    Numeric* numerics[] = {&fps, &scale, &seed, &start, &stop, &crf};
    struct Text {
        const char* name;
        std::string* target;
    };
    std::string aspect;
    // Text options write straight into Options, except the aspect, which is checked and turned
    // into an Aspect after the loop.
    Text texts[] = {{"--assets", &o.assets}, {"--aspect", &aspect}, {"--frames", &o.framesDir},
                    {"--wav", &o.wavFile},   {"--log", &o.logFile},    {"--preset", &o.preset}};

    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        // Help and version return true at once, ignoring any later arguments and skipping the
        // output-file checks.
        if (arg == "-h" || arg == "--help") {
            o.help = true;
            return true;
        }
        if (arg == "--version") {
            o.version = true;
            return true;
        }
        if (arg == "--calm") {
            o.calm = true;
            continue;
        }
        // "--" itself and anything not starting with "--" (including "-x") counts as the output
        // file, and a second such word is an error.
        if (arg.rfind("--", 0) != 0 || arg == "--") {
            if (!o.output.empty()) {
                error = "more than one output file: " + o.output + " and " + arg;
                return false;
            }
            o.output = arg;
            continue;
        }
        std::string value;
        bool hasValue = false;
        // "--fps=30" splits into "--fps" and "30". The "--calm" test above compared the whole
        // argument, so "--calm=1" ends up reported as an unknown option.
        if (size_t eq = arg.find('='); eq != std::string::npos) {
            value = arg.substr(eq + 1);
            arg.resize(eq);
            hasValue = true;
        }
        bool known = false;
        // Without "=", the next argument is consumed and i advanced, so "--fps 30" skips "30";
        // that argument is taken as is, even if it starts with "--".
        auto takeValue = [&]() {
            if (hasValue) return true;
            if (i + 1 >= argc) return false;
            value = argv[++i];
            return true;
        };
        // The loops do not stop at a match; the names are distinct, so at most one matches, and a
        // repeated option keeps its last value.
        for (Numeric* n : numerics)
            if (arg == n->name) {
                known = true;
                if (!takeValue()) return error = arg + " needs a number", false;
                if (!parseNumber(value, n->min, n->max, n->value))
                    return error = arg + " needs a whole number from " + std::to_string(n->min) + " to " +
                                   std::to_string(n->max) + ", not '" + value + "'",
                           false;
                n->given = true;
            }
        for (Text& t : texts)
            if (arg == t.name) {
                known = true;
                // Unlike numbers, whose emptiness parseNumber catches, text options check here for
                // an empty value such as "--wav=".
                if (!takeValue() || value.empty()) return error = arg + " needs a value", false;
                *t.target = value;
            }
        if (!known) return error = "unknown option " + arg, false;
    }

    if (o.output.empty()) return error = "no output file given", false;
    if (!endsWith(o.output, ".mp4") && !endsWith(o.output, ".mkv"))
        return error = "the output file must end in .mp4 or .mkv: " + o.output, false;
    if (aspect.empty() || aspect == "square")
        o.aspect = Aspect::Square;
    else if (aspect == "4:3")
        o.aspect = Aspect::FourThree;
    else
        return error = "--aspect must be 4:3 or square, not '" + aspect + "'", false;
    static const std::string presets[] = {"ultrafast", "superfast", "veryfast", "faster", "fast",
                                          "medium",    "slow",      "slower",   "veryslow"};
    if (std::find(std::begin(presets), std::end(presets), o.preset) == std::end(presets))
        return error = "--preset must be one of ultrafast, superfast, veryfast, faster, fast, medium, slow, slower, veryslow, not '" +
                       o.preset + "'",
               false;
    // Checked after the aspect is known, so "--scale 2 --aspect 4:3" is refused whatever order the
    // options were given in.
    if (scale.given && o.aspect != Aspect::Square) return error = "--scale needs --aspect square", false;
    if (fps.given) o.fps = int(fps.value);
    if (scale.given) o.scale = int(scale.value);
    if (crf.given) o.crf = int(crf.value);
    if (seed.given) o.seed = unsigned(seed.value);
    if (start.given) o.startOrder = int(start.value);
    if (stop.given) o.stopOrder = int(stop.value);
    // A stopOrder of -1 means no stop and skips this check. "--start-order 5 --stop-order 5" is
    // refused, since the stop must be strictly above the start.
    if (o.stopOrder >= 0 && o.stopOrder <= o.startOrder)
        return error = "--stop-order must be above the start order " + std::to_string(o.startOrder), false;
    return true;
}

}  // namespace capture
