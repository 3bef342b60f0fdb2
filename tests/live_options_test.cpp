// The live program's command line: the parser, and the program's answers.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "platform/platform.h"
#include "ground/calm_mode.h"
#include "show/live_options.h"
#include "support/files.h"
#include "support/show_fixture.h"

namespace {

// One row of the parser table: the arguments after the program name, whether parsing succeeds, and
// either the options expected or a piece the error must contain.
struct ParseCase {
    const char* name;
    std::vector<std::string> args;
    bool ok;
    LiveOptions expected;
    const char* errorPart = "";
};

// Lets gtest print a case by its name rather than by its bytes.
void PrintTo(const ParseCase& c, std::ostream* os) { *os << c.name; }

// Builds expected options from the three most-used fields, leaving the rest at their defaults.
LiveOptions make(bool window, int scale, int startOrder) {
    LiveOptions o;
    o.window = window;
    o.scale = scale;
    o.startOrder = startOrder;
    return o;
}

// Options may be given as two words or joined with '='. Giving a scale alone turns on window mode.
// Each failing case names only the part of the message it depends on.
const ParseCase parseCases[] = {
    {"NoArguments", {}, true, make(false, 0, 0)},
    {"Window", {"--window"}, true, make(true, 0, 0)},
    {"WindowWithScale", {"--window", "--scale", "3"}, true, make(true, 3, 0)},
    {"ScaleAloneMeansWindow", {"--scale=2"}, true, make(true, 2, 0)},
    {"StartOrder", {"--start-order", "79"}, true, make(false, 0, 79)},
    {"StartOrderWithEquals", {"--start-order=12", "--window"}, true, make(true, 0, 12)},
    {"Stats", {"--stats", "--window"}, true, [] { LiveOptions o = make(true, 0, 0); o.stats = true; return o; }()},
    {"Calm", {"--calm", "--start-order", "68"}, true, [] { LiveOptions o = make(false, 0, 68); o.calm = true; return o; }()},
    {"UnknownOption", {"--fullscreen"}, false, {}, "unknown option '--fullscreen'"},
    {"StrayWord", {"intro.xm"}, false, {}, "unknown option 'intro.xm'"},
    {"ScaleZero", {"--scale", "0"}, false, {}, "--scale needs a whole number from 1 to 16, not '0'"},
    {"ScaleNotANumber", {"--scale", "2x"}, false, {}, "not '2x'"},
    {"StartOrderMissing", {"--start-order"}, false, {}, "--start-order needs a number"},
    {"StartOrderNegative", {"--start-order=-1"}, false, {}, "from 0 to 255"},
};

class LiveOptionsParse : public ::testing::TestWithParam<ParseCase> {};

TEST_P(LiveOptionsParse, GivesTheOptionsOrOneLineOfError) {
    const ParseCase& c = GetParam();
    // argv[0] is the program name; the parser sees the test's words after it.
    std::vector<std::string> words = {"glimmerhorn"};
    words.insert(words.end(), c.args.begin(), c.args.end());
    std::vector<char*> argv;
    // The pointers stay valid because words is not resized after this loop.
    for (std::string& w : words) argv.push_back(w.data());
    LiveOptions o;
    std::string error;
    ASSERT_EQ(parseLiveOptions(int(argv.size()), argv.data(), o, error), c.ok) << error;
    if (c.ok) {
        EXPECT_EQ(o.window, c.expected.window);
        EXPECT_EQ(o.scale, c.expected.scale);
        EXPECT_EQ(o.startOrder, c.expected.startOrder);
        EXPECT_EQ(o.stats, c.expected.stats);
        EXPECT_EQ(o.calm, c.expected.calm);
        // Parsing also sets the global calm mode, so a case without --calm must leave it off.
        EXPECT_EQ(calmMode(), c.expected.calm) << "the show's calm mode follows the option";
        EXPECT_FALSE(o.help || o.version);
    } else {
        EXPECT_NE(error.find(c.errorPart), std::string::npos) << error;
        // Errors are one line; the program adds its own prefix and newline.
        EXPECT_EQ(error.find('\n'), std::string::npos);
    }
}

INSTANTIATE_TEST_SUITE_P(Table, LiveOptionsParse, ::testing::ValuesIn(parseCases),
                         [](const auto& info) { return std::string(info.param.name); });

struct ProgramRun {
    // Stays −1 when system fails or the program did not exit normally.
    int status = -1;
    std::string out, err;
};

// Runs the built program from a scratch folder, where it finds no show: an
// answer that started the show would fail there with status 1.
ProgramRun runProgram(const std::string& args) {
    ScratchDir dir;
    // The redirects use relative paths that are read back through dir.file, so the command runs in
    // the scratch folder.
    std::string command = std::string("SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy '") + ASSET_DIR +
                          "/glimmerhorn' " + args + " > out.txt 2> err.txt";
    int raw = std::system(command.c_str());
    ProgramRun r;
    // WEXITSTATUS only means something after WIFEXITED is true.
    if (raw != -1 && WIFEXITED(raw)) r.status = WEXITSTATUS(raw);
    r.out = slurp(dir.file("out.txt"));
    r.err = slurp(dir.file("err.txt"));
    return r;
}

TEST(LiveProgram, HelpAndVersionPrintAndExitZero) {
    ProgramRun help = runProgram("--help");
    EXPECT_EQ(help.status, 0);
    EXPECT_EQ(help.out.rfind("usage: glimmerhorn", 0), 0u) << help.out;
    for (const char* option : {"--window", "--scale N", "--start-order N", "--calm", "--stats", "--version"})
        EXPECT_NE(help.out.find(option), std::string::npos) << option;
    EXPECT_EQ(help.err, "");

    // --version answers even after another option and prints nothing else.
    ProgramRun version = runProgram("--window --version");
    EXPECT_EQ(version.status, 0);
    EXPECT_EQ(version.out, std::string("glimmerhorn ") + GLIMMERHORN_VERSION + "\n");
}

TEST(LiveProgram, UnknownOptionIsOneLineOnStandardErrorAndStatusTwo) {
    ProgramRun r = runProgram("--fullscreen");
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, "glimmerhorn: unknown option '--fullscreen' (see --help)\n");
}

TEST(LiveProgram, WithoutArgumentsOutsideItsFolderItStartsTheShowAndSaysWhatIsMissing) {
    ProgramRun r = runProgram("");
    EXPECT_EQ(r.status, 1);
    // Finding no show, the program reports the first missing file and exits with status 1.
    EXPECT_NE(r.err.find("could not load endansi.bmp: "), std::string::npos) << r.err;
}

// Without a sound device the show starts with its own one line about it,
// and no library chatter; with a device it says nothing.
TEST(LiveProgram, StartsQuietlyWhateverTheSoundDevice) {
    ScratchDir dir;
    // Runs inside the asset folder with the audio driver unset, so a real device is tried. timeout
    // sends TERM after 2 s, and --preserve-status passes on the program's own status, which must
    // be 0.
    std::string command = std::string("cd '") + ASSET_DIR +
                          "' && env -u SDL_AUDIODRIVER SDL_VIDEODRIVER=dummy timeout --foreground --preserve-status "
                          "-s TERM 2 ./glimmerhorn 2> '" + dir.file("err.txt") + "'";
    int raw = std::system(command.c_str());
    ASSERT_TRUE(raw != -1 && WIFEXITED(raw) && WEXITSTATUS(raw) == 0) << raw;
    std::string err = slurp(dir.file("err.txt"));
    // Either silence, or exactly one line that starts with the program's own prefix.
    EXPECT_TRUE(err.empty() || (err.rfind("glimmerhorn: no audio device (", 0) == 0 &&
                                err.find('\n') == err.size() - 1))
        << err;
}

// A loop that only polls, as while a picture is held, sleeps about a
// millisecond per poll once it has polled a while without presenting; a
// frame drawn with a poll after each of its 200 rows is not slowed.
class RealPlatformIdle : public ::testing::Test {
protected:
    void SetUp() override {
        // Needs a real video mode; the dummy driver is not forced here.
        ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0);
        display = SDL_SetVideoMode(320, 200, 8, 0);
        ASSERT_NE(display, nullptr);
        setPlatform(nullptr);
        platform().attachDisplay(display);
    }
    void TearDown() override { SDL_Quit(); }
    SDL_Surface* display = nullptr;
    SDL_Event event;
};

TEST_F(RealPlatformIdle, HeldPictureSleepsBetweenPolls) {
    // One present first, then 1100 polls; once about 1000 have gone by without presenting, each
    // later poll sleeps about 1 ms, so at least 100 ms pass.
    updateRect(display, 0, 0, 8, 8);
    Uint32 start = getTicks();
    for (int i = 0; i < 1000 + 100; ++i) pollEvent(&event);
    EXPECT_GE(getTicks() - start, 100u);
}

TEST_F(RealPlatformIdle, FrameWithAPollPerRowIsNotSlowed) {
    Uint32 start = getTicks();
    // Each frame presents after its 200 polls, so the stretch without presenting never grows long
    // enough to sleep.
    for (int frame = 0; frame < 20; ++frame) {
        for (int row = 0; row < 200; ++row) pollEvent(&event);
        updateRect(display, 0, 0, 8, 8);
    }
    // Sleeping at every one of these 4000 polls would take 4 s.
    EXPECT_LT(getTicks() - start, 2000u);
}

}  // namespace
