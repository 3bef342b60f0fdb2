// The generated asset folder: every picture loads the way the show loads it,
// with the sizes and palettes the scenes rely on, and the generator writes
// the same bytes on every run.
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <unistd.h>

#include "support/files.h"

namespace {

namespace fs = std::filesystem;
// ASSET_DIR comes from the build, and every path below hangs off it.
const std::string kAssets = ASSET_DIR;

using Surface = std::unique_ptr<SDL_Surface, decltype(&SDL_FreeSurface)>;
// freesrc 1 makes SDL close the file handle. A missing file yields a null Surface, which each test
// asserts against.
Surface load(const std::string& name) {
    return Surface(SDL_LoadBMP_RW(SDL_RWFromFile((kAssets + "/" + name).c_str(), "rb"), 1), SDL_FreeSurface);
}
// Reads one byte per pixel with rows pitch bytes apart, so it only makes sense on the 8-bit
// surfaces the first test demands.
Uint8 pixel(const SDL_Surface* s, int x, int y) { return static_cast<const Uint8*>(s->pixels)[y * s->pitch + x]; }
// Compares red, green and blue of all 256 entries, so both surfaces need full palettes; the fourth
// field of SDL_Color is ignored.
bool samePalette(const SDL_Surface* a, const SDL_Surface* b) {
    for (int i = 0; i < 256; ++i) {
        const SDL_Color &p = a->format->palette->colors[i], &q = b->format->palette->colors[i];
        if (p.r != q.r || p.g != q.g || p.b != q.b) return false;
    }
    return true;
}

struct PictureCase {
    std::string name;
    int minW, minH, maxW, maxH;
};

std::vector<PictureCase> pictureCases() {
    // The font's minimum of 304 by 108 is 19 cells of 16 pixels across and three rows of 36 down,
    // which gives room for cells up to 56.
    std::vector<PictureCase> cases = {{"font.bmp", 304, 108, 2000, 2000}, {"endansi.bmp", 320, 200, 320, 200},
                                      {"introdiv.bmp", 320, 3, 320, 200}, {"ship.bmp", 1, 1, 50, 50},
                                      {"dobix.bmp", 320, 200, 320, 200},  {"rem.bmp", 320, 200, 320, 200},
                                      {"vuzirev.bmp", 320, 200, 320, 200}, {"pelmo.bmp", 320, 200, 320, 200}};
    char name[32];
    // The numbered frames are vex00000 to vex00002, oln00000 to oln00007 and duck0 to duckf in
    // lowercase hex, for 35 pictures in all.
    for (int i = 0; i < 3; ++i) std::snprintf(name, sizeof name, "vex%05d.bmp", i), cases.push_back({name, 320, 200, 320, 200});
    for (int i = 0; i < 8; ++i) std::snprintf(name, sizeof name, "oln%05d.bmp", i), cases.push_back({name, 320, 200, 320, 200});
    for (int i = 0; i < 16; ++i) std::snprintf(name, sizeof name, "duck%x.bmp", i), cases.push_back({name, 1, 1, 67, 59});
    return cases;
}

TEST(Assets, EveryPictureLoadsAsEightBitsWithAFullPalette) {
    for (const PictureCase& c : pictureCases()) {
        SCOPED_TRACE(c.name);
        Surface s = load(c.name);
        // An ASSERT ends the whole test at the first picture that fails to load, and SCOPED_TRACE
        // names that picture.
        ASSERT_NE(s, nullptr) << SDL_GetError();
        EXPECT_GE(s->w, c.minW);
        EXPECT_GE(s->h, c.minH);
        EXPECT_LE(s->w, c.maxW);
        EXPECT_LE(s->h, c.maxH);
        EXPECT_EQ(s->format->BitsPerPixel, 8);
        ASSERT_NE(s->format->palette, nullptr);
        EXPECT_EQ(s->format->palette->ncolors, 256);
    }
}

TEST(Assets, FontCellsHoldGlyphsInTheSixGreysOnIndex255) {
    Surface font = load("font.bmp");
    ASSERT_NE(font, nullptr);
    std::vector<int> cells;  // every glyph code the character table produces
    for (int g = 0; g <= 50; ++g)
        if (g != 35 && g != 45 && g != 46 && g != 48) cells.push_back(g);
    for (int g : cells) {
        SCOPED_TRACE("cell " + std::to_string(g));
        int inked = 0, stray = 0;
        for (int y = 0; y < 36; ++y)
            for (int x = 0; x < 16; ++x) {
                // Cells are addressed the way renderTextStrip addresses them: cell 20 starts at x
                // 16, y 36.
                Uint8 v = pixel(font.get(), 16 * (g % 19) + x, 36 * (g / 19) + y);
                // Indices 0 to 5 count as ink and 255 as background; anything else is stray. The
                // space cell must hold no ink, while every other cell needs more than 8 inked
                // pixels.
                if (v <= 5) ++inked;
                else if (v != 255) ++stray;
            }
        EXPECT_EQ(stray, 0);
        if (g == 42) EXPECT_EQ(inked, 0) << "space stays empty";
        else EXPECT_GT(inked, 8);
    }
}

TEST(Assets, AnimationFilesHaveExactSizesAndEntryZeroIsBackground) {
    const std::string frames = slurp(kAssets + "/ani.dat");
    // 21 frames of 64000 bytes, one byte per pixel of 320 by 200, make 1344000. The palette is 256
    // entries of three bytes each.
    ASSERT_EQ(frames.size(), 1344000u);
    EXPECT_EQ(slurp(kAssets + "/ani.pal").size(), 768u);
    for (int f = 0; f < 21; ++f) EXPECT_EQ(frames[f * 64000], 0) << "frame " << f << " corner";
}

TEST(Assets, ShipHasTransparentPixels) {
    Surface ship = load("ship.bmp");
    ASSERT_NE(ship, nullptr);
    int transparent = 0, painted = 0;
    for (int y = 0; y < ship->h; ++y)
        for (int x = 0; x < ship->w; ++x) (pixel(ship.get(), x, y) == 255 ? transparent : painted)++;
    EXPECT_GT(transparent, 0);
    EXPECT_GT(painted, ship->w * ship->h / 4);
}

TEST(Assets, PalettesThatScenesShareAreIdentical) {
    Surface duck0 = load("duck0.bmp");
    ASSERT_NE(duck0, nullptr);
    char name[16];
    // Each of duck1 to duckf is checked against duck0, so a palette that differs is reported by
    // its file name.
    for (int i = 1; i < 16; ++i) {
        std::snprintf(name, sizeof name, "duck%x.bmp", i);
        Surface d = load(name);
        ASSERT_NE(d, nullptr);
        EXPECT_TRUE(samePalette(duck0.get(), d.get())) << name;
        EXPECT_EQ(pixel(d.get(), 0, 0), 255) << name << ": the frame's border is the scene background";
    }
    // The second logo is uncovered while the first one's palette is on screen.
    Surface logo0 = load("vex00000.bmp"), logo1 = load("vex00001.bmp");
    ASSERT_TRUE(logo0 && logo1);
    EXPECT_TRUE(samePalette(logo0.get(), logo1.get()));
}

TEST(Assets, OrderedPalettesRunFromDarkToBright) {
    // The noise scene shows the hall's indices as greys; the starfield's four
    // speed groups use font entries 240 (slowest) to 243 (fastest).
    struct Run {
        const char* name;
        int first, last;
    } runs[] = {{"vuzirev.bmp", 0, 255}, {"font.bmp", 240, 243}};
    for (const Run& run : runs) {
        Surface p = load(run.name);
        ASSERT_NE(p, nullptr) << run.name;
        // These are the Rec. 601 luma weights scaled by 1000. An equal neighbour passes, so the
        // run only has to never get darker.
        auto luma = [&](int i) {
            const SDL_Color& c = p->format->palette->colors[i];
            return 299 * c.r + 587 * c.g + 114 * c.b;
        };
        for (int i = run.first + 1; i <= run.last; ++i) EXPECT_LE(luma(i - 1), luma(i)) << run.name << " entry " << i;
    }
}

TEST(Assets, GeneratorWritesTheSameBytesOnEveryRun) {
    fs::path generator = fs::path(kAssets).parent_path() / "assetgen";
    // The pid keeps concurrent runs of this test from sharing a folder.
    fs::path base = fs::temp_directory_path() / ("assets-" + std::to_string(::getpid()));
    fs::path runs[2] = {base / "a", base / "b"};
    for (const fs::path& dir : runs) {
        fs::create_directories(dir);
        // std::system must return 0, so the generator has to exit with status 0.
        ASSERT_EQ(std::system((generator.string() + " " + dir.string()).c_str()), 0);
    }
    int compared = 0;
    for (const auto& entry : fs::recursive_directory_iterator(runs[0])) {
        fs::path rel = fs::relative(entry.path(), runs[0]);
        // Only the first run's files are walked, skipping directories and anything under a
        // top-level review folder. Each file must match its twin from the second run byte for
        // byte.
        if (!entry.is_regular_file() || *rel.begin() == "review") continue;
        EXPECT_EQ(slurp(entry.path()), slurp(runs[1] / rel)) << rel;
        ++compared;
    }
    // The 35 pictures plus ani.dat and ani.pal make the 37.
    EXPECT_GE(compared, 37);  // every picture, the animation and its palette
    fs::remove_all(base);
}

}  // namespace
