/*
 * Tests the starfield scene on the virtual platform. The fixture writes a font picture whose
 * pixels name their cell and their place in it, seeds the show's generator and loads the scroller,
 * so star positions and strip pixels can be predicted. The loader test replays the seed to check
 * where the stars land. The step cases check one star per group with every other star parked. The
 * scene test predicts every captured frame by stepping StarModel and laying strip pixels over it.
 * The last two tests cover the first scroller running off its strip and a scene entered after all
 * its phases.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "scenes/starfield.h"
#include "scenes/starfield_internal.h"
#include "ground/random.h"
#include "ground/screen.h"
#include "support/references.h"
#include "support/show_fixture.h"
#include "text/text_strip.h"

using namespace starfield;

namespace {

// Used before initScroller and again in the loader test, so that test can replay the same random
// sequence the loader drew.
constexpr unsigned kSeed = 1234;

// Same colours as distinctColour, but with the fourth byte set to 77, so the saved font palette
// carries a nonzero value there.
SDL_Color fontFixtureColour(int i) {
    SDL_Color c = distinctColour(i);
    c.unused = 77;
    return c;
}

// Indexes by pitch, not width, so it reads correctly when a strip's rows are padded; the strip
// must be 8 bits per pixel.
Uint8 stripPixel(SDL_Surface* strip, int x, int y) {
    return static_cast<Uint8*>(strip->pixels)[y * strip->pitch + x];
}

// The star colours are 240 + group (see StarModel::step), so 240 to 243 cover all four groups.
bool isStarOrBlack(Uint8 v) { return v == 0 || (v >= 240 && v <= 243); }

class Starfield : public ShowTest {
protected:
    void SetUp() override {
        ShowTest::SetUp();
        ASSERT_TRUE(savePicture(dir.file("font.bmp"), 304, 108, fontFixturePixel, fontFixtureColour));
        show::srand(kSeed);
        // ScratchDir has made the scratch directory the working directory, which is where font.bmp
        // was just written.
        ASSERT_EQ(initScroller(), 0);
    }
    void TearDown() override {
        releaseScroller();
        ShowTest::TearDown();
    }
    // Strip pixels that are not transparent, drawn with their upper edge at
    // y from window position sx; -1 where the strip leaves the screen alone.
    static void overlay(std::vector<int>& expected, SDL_Surface* strip, int sx, int y, int width) {
        // Strip column sx + c lands on screen column c. For example, with sx 100, strip column 100
        // is drawn at screen column 0. Columns past the strip's end and transparent 255 pixels
        // keep whatever expected already holds.
        for (int r = 0; r < kGlyphHeight; ++r)
            for (int c = 0; c < width && sx + c < strip->w; ++c) {
                Uint8 v = stripPixel(strip, sx + c, r);
                if (v != 255) expected[(y + r) * 320 + c] = v;
            }
    }
    ScratchDir dir;
};

// Entries 0 to 5 must be the patched greys, while entry 6 keeps the fixture's own colour.
TEST_F(Starfield, LoaderPatchesFontGreysAndPlacesStarsXThenY) {
    const SDL_Color* colours = fontPicture->format->palette->colors;
    const Uint8 greys[6] = {0, 64, 128, 160, 200, 255};
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(colours[i].r, greys[i]);
        EXPECT_EQ(colours[i].g, greys[i]);
        EXPECT_EQ(colours[i].b, greys[i]);
    }
    EXPECT_EQ(colours[6].r, distinctColour(6).r);
    EXPECT_EQ(colours[6].g, distinctColour(6).g);

    // Reseeding replays the loader's draws, two per star in table order, x first and then y.
    show::srand(kSeed);
    for (int k = 0; k < kStarCount; ++k) {
        int x = show::rand() % 320;
        int y = show::rand() % 200;
        ASSERT_EQ(stars[k].x, x) << k;
        ASSERT_EQ(stars[k].y, y) << k;
    }
    EXPECT_EQ(scrollerStrip1->w, 3568);
    EXPECT_EQ(scrollerStrip2->w, 8704);
    EXPECT_EQ(scrollerStrip3->w, 8736);
}

// Runs without the fixture in a fresh, empty working directory, so the font is missing.
// releaseScroller must still be callable after the failed load.
TEST(StarfieldLoader, MissingFontFails) {
    ScratchDir empty;
    EXPECT_EQ(initScroller(), -1);
    releaseScroller();
}

// star is the index in the table (group = star / 200), x and y its start, and colour the value
// expected at its final pixel.
struct StarCase {
    const char* name;
    int star, x, y;
    bool respawns;
    int wantX;  // where it moves when it does not respawn
    Uint8 colour;
};
void PrintTo(const StarCase& c, std::ostream* os) { *os << c.name; }

class StarStep : public Starfield, public ::testing::WithParamInterface<StarCase> {};

TEST_P(StarStep, MovesByGroupSpeedAndRespawnsAtTheRightEdgeInTheSameStep) {
    const StarCase& c = GetParam();
    // Every other star is parked at x 300, which even the fastest group (4 pixels) cannot take
    // below 0 in one step. So only the case's star can consume random numbers.
    for (int k = 0; k < kStarCount; ++k) stars[k] = Star{300, 0};
    stars[c.star] = Star{c.x, c.y};
    show::srand(99);
    // r0 and r1 are the row and the column draw of a respawn; r2 is what the next draw would be
    // after both.
    const int r0 = show::rand(), r1 = show::rand(), r2 = show::rand();

    std::vector<Uint8> pixels(64000, 0);
    show::srand(99);
    starfieldStep(pixels.data());

    int wantY = c.respawns ? r0 % 200 : c.y;
    // For example, fastestRespawns has star 600 (group 3) at x 3. It moves 4 pixels to -1, so it
    // respawns at row r0 % 200 and column 319 - r1 % 4.
    int wantX = c.respawns ? 319 - r1 % 4 : c.wantX;
    EXPECT_EQ(stars[c.star].x, wantX);
    EXPECT_EQ(stars[c.star].y, wantY);
    EXPECT_EQ(pixels[wantY * 320 + wantX], c.colour);
    // The next draw shows how many the step used: r2 after two draws, r0 after none.
    EXPECT_EQ(show::rand(), c.respawns ? r2 : r0) << "two random numbers per respawn, none otherwise";
}

// Group g moves g + 1 pixels. So star 199 goes from x 10 to 9 and star 200 from 10 to 8, star 600
// goes from 4 to exactly 0 without respawning, and star 0 goes from 0 to -1 and respawns.
INSTANTIATE_TEST_SUITE_P(
    Stars, StarStep,
    ::testing::Values(StarCase{"slowestGroup", 199, 10, 7, false, 9, 240},
                      StarCase{"secondGroup", 200, 10, 7, false, 8, 241},
                      StarCase{"fastestReachesColumn0", 600, 4, 199, false, 0, 243},
                      StarCase{"fastestRespawns", 600, 3, 50, true, 0, 243},
                      StarCase{"slowestRespawns", 0, 0, 50, true, 0, 240}),
    [](const auto& info) { return std::string(info.param.name); });

// The stars stepped again by the rules, from a copy of the table: group g
// moves g + 1 pixels left and comes back at the right edge on a random row.
struct StarModel {
    std::vector<Star> stars;
    ReferenceRand rng;

    // Stars are stepped in table order with the row drawn before the column, matching the show's
    // order of draws. A later star overwrites an earlier one on the same pixel.
    std::vector<int> step() {
        std::vector<int> image(64000, 0);
        for (size_t k = 0; k < stars.size(); ++k) {
            const int group = int(k / 200);
            Star& s = stars[k];
            s.x -= group + 1;
            if (s.x < 0) {
                s.y = rng.next() % 200;
                s.x = 319 - rng.next() % 4;
            }
            image[s.y * 320 + s.x] = 240 + group;
        }
        return image;
    }
};

// The frame that clears the screen between the stars and the first scroller.
size_t findClearFrame(const std::vector<CapturedFrame>& frames) {
    // Starts at 1 because frame 0 holds stars. Returns frames.size() when no full-height,
    // all-black frame exists.
    for (size_t k = 1; k < frames.size(); ++k)
        if (frames[k].area.h == 200 && std::all_of(frames[k].pixels.begin(), frames[k].pixels.end(),
                                                   [](Uint8 v) { return v == 0; }))
            return k;
    return frames.size();
}

TEST_F(Starfield, SceneShowsStarsThenTheFirstScrollerThenTwoSineScrollers) {
    // The scripted position is 19 before 100 ms, 20 until 3100 ms, 23 until 6100 ms and 40 after
    // that, which moves the scene through its phases.
    vp.scriptPosition([](Uint32 ms) { return std::make_pair(ms < 100 ? 19 : ms < 3100 ? 20 : ms < 6100 ? 23 : 40, 0); });
    // The model and the show are both seeded with 77 and start from the same star table, so their
    // draws stay in step frame for frame.
    StarModel model{std::vector<Star>(stars, stars + kStarCount), ReferenceRand{77}};
    show::srand(77);
    starfieldScene(19);
    const auto& frames = vp.frames;
    ASSERT_GT(frames.size(), 10u);

    // Stars alone, in the font's colours, one step a frame.
    const SDL_Color* font = fontPicture->format->palette->colors;
    for (int i = 0; i < 256; ++i) ASSERT_EQ(frames[0].palette[i].g, font[i].g) << i;
    size_t clear = findClearFrame(frames);
    ASSERT_LT(clear, frames.size());
    for (size_t k = 0; k < clear; ++k) {
        ASSERT_EQ(frames[k].area.h, 200);
        std::vector<int> expected = model.step();
        ASSERT_TRUE(std::equal(expected.begin(), expected.end(), frames[k].pixels.begin())) << "frame " << k;
    }

    // The first scroller: 200 pixels per second in the band at y 160, on black.
    size_t k = clear + 1;
    // Band frames have area.y 160. The scroll offset comes from the previous frame's time since
    // the clear. For example, 500 ms later gives sx 100.
    for (; k < frames.size() && frames[k].area.y == 160; ++k) {
        int sx = int((frames[k - 1].ms - frames[clear].ms) * 0.001 * 200);
        std::vector<int> expected(64000, 0);
        overlay(expected, scrollerStrip1, sx, 160, 320);
        ASSERT_EQ(frames[k].area.w, 320);
        ASSERT_EQ(frames[k].area.h, 36);
        for (int i = 0; i < 64000; ++i) ASSERT_EQ(frames[k].pixels[i], expected[i]) << "frame " << k << " at " << i;
    }
    // The band phase must last for more than 100 frames.
    ASSERT_GT(k, clear + 100);

    // Stars again, one step a frame from where they were, under both sine
    // scrollers; the second one at t = 0 spans rows 85 to 120, the third 147
    // to 182.
    const size_t sineStart = k;
    ASSERT_LT(sineStart, frames.size());
    const CapturedFrame& first = frames[sineStart];
    // At t = 0 the strip's first cell starts at column 0. Pixel 5 is the fixture's diagonal at
    // cell row 0, and 10 + 42 is the fixture's value for cell 42.
    EXPECT_EQ(first.pixels[85 * 320 + 0], 5);
    EXPECT_EQ(first.pixels[85 * 320 + 1], 10 + 42);
    // The row above is only stars or black, so the scroller's top edge is exactly row 85.
    EXPECT_TRUE(isStarOrBlack(first.pixels[84 * 320 + 0]));
    EXPECT_EQ(first.pixels[147 * 320 + 0], 5);
    EXPECT_TRUE(isStarOrBlack(first.pixels[146 * 320 + 0]));
    for (; k < frames.size(); ++k) {
        // Time is measured from the frame before the sine phase, so the first sine frame has t =
        // 0. That gives row int(sin 0 * 70 + 85) = 85 for strip 2, and int(sin 90 * 70 + 85) = 147
        // for strip 3.
        double t = (frames[k - 1].ms - frames[sineStart - 1].ms) * 0.001;
        int sx = int(t * 130);
        double a = t * 0.3490658503988659;
        std::vector<int> expected = model.step();
        overlay(expected, scrollerStrip2, sx, int(std::sin(a) * 70 + 85), 320);
        // Strip 3 is overlaid after strip 2, so it wins where the two overlap.
        overlay(expected, scrollerStrip3, sx, int(std::sin(a + 90) * 70 + 85), 320);
        ASSERT_EQ(frames[k].area.h, 200);
        for (int i = 0; i < 64000; ++i) ASSERT_EQ(frames[k].pixels[i], expected[i]) << "frame " << k << " at " << i;
    }
    EXPECT_GE(frames.back().ms, 6100u);
    EXPECT_GT(frames.size() - sineStart, 100u);
}

// At 200 pixels per second the 3568-wide strip ends inside the band once sx passes 3248, about
// 16.2 s in, well before the phase ends at 19.5 s.
TEST_F(Starfield, FirstScrollerRunningOffItsStripLeavesTheRestOfTheBandAsItWas) {
    vp.scriptPosition([](Uint32 ms) { return std::make_pair(ms < 20 ? 19 : ms < 19500 ? 20 : 40, 0); });
    // Frames are not stored; each one is checked as it arrives and compared with the one before
    // it.
    vp.keepFrames = false;
    std::vector<Uint8> previous;
    Uint32 previousMs = 0, clearMs = 0;
    bool cleared = false;
    int narrowed = 0, empty = 0, wholeScreen = 0;
    vp.onFrame = [&](const CapturedFrame& f) {
        if (!cleared && f.area.h == 200 && std::all_of(f.pixels.begin(), f.pixels.end(), [](Uint8 v) { return v == 0; })) {
            cleared = true;
            clearMs = f.ms;
        } else if (cleared && f.area.y == 160) {
            int sx = int((previousMs - clearMs) * 0.001 * 200);
            // For example, at sx 3400, 168 columns are drawn: the update is 168 wide, and columns
            // 168 to 319 must still show the previous frame.
            int drawn = std::max(0, 3568 - sx);
            if (drawn < 320) {
                EXPECT_EQ(f.area.w, drawn) << "sx " << sx;
                EXPECT_EQ(f.area.h, drawn ? 36 : 0) << "sx " << sx;
                for (int y = 160; y < 196; ++y)
                    for (int x = drawn; x < 320; ++x)
                        ASSERT_EQ(f.pixels[y * 320 + x], previous[y * 320 + x]) << "sx " << sx << " at " << x << ", " << y;
                ++(drawn ? narrowed : empty);
            }
        } else if (cleared) {
            ++wholeScreen;
        }
        previous = f.pixels;
        previousMs = f.ms;
    };
    starfieldScene(19);
    EXPECT_GT(narrowed, 50);
    // Past the strip's end the blit draws nothing and the update of its
    // empty rectangle shows nothing: the display keeps the band's last text.
    EXPECT_EQ(empty, 0);
    EXPECT_EQ(wholeScreen, 1) << "after the clear only the band is updated, until the one frame of the last phase";
}

TEST_F(Starfield, EnteredLateEachPhaseStillDrawsOneFrame) {
    // Position 40 is past every phase, yet the scene still emits one frame each: stars, the clear,
    // the band, and a full screen.
    vp.setPosition(40, 0);
    starfieldScene(19);
    ASSERT_EQ(vp.frames.size(), 4u);
    EXPECT_EQ(vp.frames[0].area.h, 200);
    EXPECT_NE(std::count(vp.frames[0].pixels.begin(), vp.frames[0].pixels.end(), 0), 64000) << "stars";
    EXPECT_EQ(std::count(vp.frames[1].pixels.begin(), vp.frames[1].pixels.end(), 0), 64000) << "cleared";
    EXPECT_EQ(vp.frames[2].area.y, 160);
    EXPECT_EQ(vp.frames[2].area.h, 36);
    EXPECT_EQ(vp.frames[3].area.h, 200);
}

}  // namespace
