// The show's start-up against its assets: every picture format against
// every place a picture is used, one line naming the file and the cause for
// each damaged asset, and the first colours falling on a clean screen.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "intro/intro.h"
#include "scenes/duck.h"
#include "scenes/mosaic.h"
#include "scenes/picture_pair.h"
#include "scenes/starfield.h"
#include "ground/picture_file.h"
#include "ground/screen.h"
#include "show/shell.h"
#include "sound/song_output.h"
#include "support/bmp_bytes.h"
#include "support/released.h"
#include "support/show_fixture.h"

namespace {

// A working directory holding the show's generated assets.
struct AssetDir : ScratchDir {
    // Copies the contents of ASSET_DIR, not the folder itself, into the scratch path: the trailing
    // "/." makes cp -r fill the existing directory instead of nesting a new one. A failed copy is
    // recorded as a test failure, but the constructor still returns, so the test runs on.
    AssetDir() {
        std::string cmd = std::string("cp -r '") + ASSET_DIR + "/.' '" + path() + "'";
        if (std::system(cmd.c_str()) != 0) ADD_FAILURE() << "cannot copy the assets";
    }
};

// Runs the whole show in a child process, with SDL's dummy video driver, a VirtualPlatform that
// drops its frames, and offline song output. The scripted position is (80, 0) before 3000 ms and
// (4, 0) from then on. beforeStart runs after all this setup and just before showMain, and
// showMain's return value becomes the child's exit status.
ChildResult runShow(const std::function<void()>& beforeStart = {}) {
    return runChild([&] {
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        auto* vp = new VirtualPlatform(70);
        vp->keepFrames = false;
        vp->scriptPosition([](Uint32 ms) { return std::make_pair(ms < 3000 ? 80 : 4, 0); });
        setPlatform(vp);
        songplayer::setOutput(songplayer::Output::Offline);
        if (beforeStart) beforeStart();
        std::exit(showMain());
    });
}

// True only for text that is exactly one line ending in a newline. "a\n" gives find 1 == size 1,
// so true; "a\nb\n" gives 1 against 3, and "a" gives npos against 0, both false. The empty check
// is needed because size() - 1 wraps to npos, which would match find's npos.
bool onlyLine(const std::string& text) { return !text.empty() && text.find('\n') == text.size() - 1; }

// --- Pictures: every format and size against every place a picture is used.

struct PictureSlot {
    const char* file;
    // The size this slot's scene expects; each variant adds its widthChange and heightChange to
    // it.
    int width, height;
    int (*load)();  // the module's loader; null for the end picture, which the shell loads
    // One mark per variant in the order of kVariants: '+' taken, '-' refused.
    const char* accepted;
};

// Gives the shell's end-picture load the same shape as the modules' loaders: negative on failure,
// leaving SDL's error text for the caller to print. On success the surface is freed at once.
int loadEndPicture() {
    SDL_Surface* picture = loadPicture("endansi.bmp");
    if (!picture) return -1;
    SDL_FreeSurface(picture);
    return 0;
}

// bitsPerPixel and colours go straight to bmpBytes; the two changes are offsets from a slot's
// size.
struct Variant {
    const char* name;
    int bitsPerPixel, colours, widthChange, heightChange;
    const char* refusal;  // what the error says when the picture is refused
};

// The order here is the order of every slot's accepted marks. Each refusal is matched only as a
// substring of the error, so the four size variants share one fragment.
const Variant kVariants[] = {
    {"bits1", 1, 2, 0, 0, "its scene reads all 256"},
    {"bits4", 4, 16, 0, 0, "its scene reads all 256"},
    {"bits8WithoutColourTable", 8, 0, 0, 0, "no colour table for its 256 colours"},
    {"bits24", 24, 0, 0, 0, "24 bits per pixel"},
    {"bits32", 32, 0, 0, 0, "32 bits per pixel"},
    {"colours16", 8, 16, 0, 0, "16 colours; its scene reads all 256"},
    {"colours1", 8, 1, 0, 0, "1 colour; its scene reads all 256"},
    {"narrower", 8, 256, -1, 0, "pixels; its scene reads"},
    {"lower", 8, 256, 0, -1, "pixels; its scene reads"},
    {"wider", 8, 256, 1, 0, "pixels; its scene reads"},
    {"higher", 8, 256, 0, 1, "pixels; its scene reads"},
};
// Eleven variants, so each accepted string must have eleven marks, as checked at the top of the
// test.
constexpr size_t kVariantCount = sizeof kVariants / sizeof *kVariants;

//                                                      1-bit 4-bit 8/no table 24 32 16c 1c narrower lower wider higher
const PictureSlot kSlots[] = {
    {"endansi.bmp", 320, 200, loadEndPicture, "++---++++++"},
    {"introdiv.bmp", 320, 3, initIntro, "++---++---+"},
    {"ship.bmp", 48, 24, initIntro, "++---++++++"},
    {"vex00000.bmp", 320, 200, initIntro, "-----------"},
    {"vex00002.bmp", 320, 200, initIntro, "-----------"},
    {"oln00005.bmp", 320, 200, initIntro, "++---++++++"},
    {"font.bmp", 304, 108, initScroller, "++---++--++"},
    {"duck5.bmp", 64, 56, initDuck, "++---++++++"},
    {"rem.bmp", 320, 200, initShow, "++---++++++"},
    {"vuzirev.bmp", 320, 200, initShow, "++---++++++"},
    {"pelmo.bmp", 320, 200, initPix, "++---++----"},
};

// Lets gtest print a slot as its file name rather than as raw struct bytes.
void PrintTo(const PictureSlot& slot, std::ostream* os) { *os << slot.file; }

class PictureFormat : public ShowTest, public ::testing::WithParamInterface<std::tuple<PictureSlot, size_t>> {};

// Writes one altered picture over the copied assets and runs only that slot's loader in a child,
// which prints SDL's error and exits 1 on failure. For example, font.bmp "narrower" is 303 x 108;
// its mark is '-', so the load must fail, and the error must start with "font.bmp: " and contain
// "pixels; its scene reads".
TEST_P(PictureFormat, IsTakenOnlyWhereItsSceneCanDrawIt) {
    const auto& [slot, index] = GetParam();
    const Variant& v = kVariants[index];
    // Keeps the indexing below inside the string.
    ASSERT_EQ(std::strlen(slot.accepted), kVariantCount);
    AssetDir dir;
    dir.write(slot.file, bmpBytes(slot.width + v.widthChange, slot.height + v.heightChange, v.bitsPerPixel, v.colours));
    ChildResult r = runChild([&] {
        if (slot.load() < 0) {
            std::fprintf(stderr, "%s", SDL_GetError());
            std::exit(1);
        }
    });
    if (slot.accepted[index] == '+') {
        EXPECT_EQ(r.exitStatus, 0) << r.err;
    } else {
        EXPECT_EQ(r.exitStatus, 1);
        // rfind from position 0 returning 0 means the error starts with the file name and a colon.
        EXPECT_EQ(r.err.rfind(std::string(slot.file) + ": ", 0), 0u) << r.err;
        EXPECT_NE(r.err.find(v.refusal), std::string::npos) << r.err;
    }
}

// With the assets untouched, the full show must run to a clean exit and release everything.
TEST(PictureFormatTable, TheShowsOwnPicturesAreAllTaken) {
    AssetDir dir;
    ChildResult r = runShow();
    EXPECT_EQ(r.exitStatus, 0) << r.err;
    EXPECT_EQ(r.released, kAllReleased);
}

INSTANTIATE_TEST_SUITE_P(
    EveryLoader, PictureFormat, ::testing::Combine(::testing::ValuesIn(kSlots), ::testing::Range<size_t>(0, kVariantCount)),
    [](const auto& info) {
        // Names a case after the file's stem before its first dot plus the variant, such as
        // "duck5_bits24".
        std::string file = std::get<0>(info.param).file;
        return file.substr(0, file.find('.')) + "_" + kVariants[std::get<1>(info.param)].name;
    });

// --- The loader lines: description, colon, blank, then the file and the cause.

struct LoaderLine {
    const char* name;
    const char* file;
    // An empty vector cannot be written as an empty file; it means the file is deleted instead.
    std::vector<Uint8> contents;  // empty: the file is removed
    // Only a prefix of standard error is compared, so text after it, such as a parser's own
    // reason, may vary.
    const char* line;
};

void PrintTo(const LoaderLine& c, std::ostream* os) { *os << c.name; }

class LoaderLineTest : public ::testing::TestWithParam<LoaderLine> {};

// Damages or removes a single asset, then runs the whole show. It must exit with status 1, and
// standard error must begin with the expected line and be exactly one line.
TEST_P(LoaderLineTest, NamesTheFileAndTheCause) {
    AssetDir dir;
    const LoaderLine& c = GetParam();
    if (c.contents.empty())
        unlink(dir.file(c.file).c_str());
    else
        dir.write(c.file, c.contents);
    ChildResult r = runShow();
    EXPECT_EQ(r.exitStatus, 1);
    EXPECT_EQ(r.err.rfind(c.line, 0), 0u) << r.err;
    EXPECT_TRUE(onlyLine(r.err)) << r.err;
}

// n bytes all set to 7: neither a bitmap header nor the right size for any data file.
std::vector<Uint8> bytes(size_t n) { return std::vector<Uint8>(n, 7); }

INSTANTIATE_TEST_SUITE_P(
    Cases, LoaderLineTest,
    ::testing::Values(
        LoaderLine{"endMissing", "endansi.bmp", {}, "could not load endansi.bmp: Couldn't open endansi.bmp"},
        LoaderLine{"introMissing", "oln00003.bmp", {}, "could not init intro: Couldn't open oln00003.bmp"},
        LoaderLine{"logoTrueColour", "vex00000.bmp", bmpBytes(320, 200, 24, 0),
                   "could not init intro: vex00000.bmp: 24 bits per pixel"},
        LoaderLine{"introNotABitmap", "dobix.bmp", bytes(100), "could not init intro: dobix.bmp: "},
        LoaderLine{"introTruncated", "dobix.bmp",
                   [] {
                       auto b = bmpBytes(320, 200, 8, 256);
                       // Keeps the first half of a valid 320 x 200 8-bit file, so the header is
                       // intact but the pixel data runs out.
                       b.resize(b.size() / 2);
                       return b;
                   }(),
                   "could not init intro: dobix.bmp: "},
        LoaderLine{"introHuge", "dobix.bmp",
                   [] {
                       auto b = bmpBytes(4, 4, 8, 256);
                       b[19] = b[23] = 0x7f;  // 32516 x 32516 with the pixels of 4 x 4
                       return b;
                   }(),
                   "could not init intro: dobix.bmp: 32516 x 32516 pixels; a picture has 1 to 4096 a side"},
        LoaderLine{"fontMissing", "font.bmp", {}, "could not init scroller: Couldn't open font.bmp"},
        LoaderLine{"animationMissing", "ani.dat", {}, "could not init playani: Couldn't open ani.dat: "},
        LoaderLine{"animationTiny", "ani.dat", bytes(1), "could not init playani: ani.dat: 1 bytes, not 1344000"},
        LoaderLine{"animationShort", "ani.dat", bytes(1343999), "could not init playani: ani.dat: 1343999 bytes, not 1344000"},
        LoaderLine{"animationLong", "ani.dat", bytes(1344001), "could not init playani: ani.dat: more than 1344000 bytes"},
        LoaderLine{"paletteShort", "ani.pal", bytes(767), "could not init playani: ani.pal: 767 bytes, not 768"},
        LoaderLine{"paletteLong", "ani.pal", bytes(769), "could not init playani: ani.pal: more than 768 bytes"},
        LoaderLine{"duckMissing", "duckc.bmp", {}, "could not init duck: Couldn't open duckc.bmp"},
        LoaderLine{"pairMissing", "vuzirev.bmp", {}, "could not init show: Couldn't open vuzirev.bmp"},
        LoaderLine{"mosaicSmall", "pelmo.bmp", bmpBytes(160, 100, 8, 256),
                   "could not init pix: pelmo.bmp: 160 x 100 pixels; its scene reads 320 wide and 200 high"}),
    [](const auto& info) { return std::string(info.param.name); });

// A directory in place of ani.dat must be reported as a failed read, with the system's reason.
TEST(LoaderLine, AnAnimationFolderIsNoFile) {
    AssetDir dir;
    unlink(dir.file("ani.dat").c_str());
    mkdir(dir.file("ani.dat").c_str(), 0755);
    ChildResult r = runShow();
    EXPECT_EQ(r.exitStatus, 1);
    EXPECT_EQ(r.err.rfind("could not init playani: ani.dat: cannot read it: Is a directory", 0), 0u) << r.err;
}

// --- The first colours are shown at once, over whatever the Screen holds.

// A display handed over with leftovers in its memory; counts the Screen's
// non-zero pixels when the show first sets colours.
struct LeftoverDisplay : VirtualPlatform {
    LeftoverDisplay() : VirtualPlatform(70) {}
    // Fills every byte of the display memory (pitch times height) with 0xab before passing it on,
    // so any pixel the show does not clear counts as non-zero.
    SDL_Surface* attachDisplay(SDL_Surface* display) override {
        std::memset(display->pixels, 0xab, size_t(display->pitch) * size_t(display->h));
        return VirtualPlatform::attachDisplay(display);
    }
    // On the first call only, counts the non-zero bytes among the first 64000 of Screen's pixels,
    // prints the count, and ends the child with status 0, so nothing after the first colour change
    // runs. Later calls would just forward.
    int setColors(SDL_Surface* surface, SDL_Color* colours, int first, int count) override {
        if (!seen) {
            seen = true;
            const Uint8* pixels = static_cast<const Uint8*>(Screen->pixels);
            std::printf("%d\n", int(std::count_if(pixels, pixels + 64000, [](Uint8 p) { return p != 0; })));
            std::exit(0);
        }
        return VirtualPlatform::setColors(surface, colours, first, count);
    }
    bool seen = false;
};

// Uses the real assets and no scripted position; the only output must be the count printed at the
// first colour change, and it must be zero.
TEST(FirstColours, FallOnACleanScreen) {
    AssetDir dir;
    ChildResult r = runChild([] {
        setPlatform(new LeftoverDisplay);
        songplayer::setOutput(songplayer::Output::Offline);
        std::exit(showMain());
    });
    EXPECT_EQ(r.exitStatus, 0);
    EXPECT_EQ(r.out, "0\n") << "non-zero pixels under the first colours";
}

}  // namespace
