/*
 * Tests the greetings scene on made-up assets: SetUp draws a font picture of 16x36 glyph cells and
 * writes ani.dat, whose frame f is filled with 10 + f, and ani.pal into the scratch directory;
 * initPlayani then loads the animation, its palette and greetStrips. The scene tests script the
 * song position so greetingsScene first plays the animation, then cuts greetings into it. A
 * ReferenceRand with the same seed replays the show's random rows. animFrameShown sorts captured
 * frames into animation frames and greeting pictures, and each is checked against pixels built
 * from the strips and against the tint in palette entry 0.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "scenes/greetings.h"
#include "scenes/greetings_internal.h"
#include "ground/random.h"
#include "ground/screen.h"
#include "support/references.h"
#include "support/show_fixture.h"
#include "text/text_strip.h"

using namespace greetings;

namespace {


constexpr int kFirstAnimIndex = 10;  // frame f of the fixture is filled with 10 + f
// Greys for font indices 0 to 5; index 3 is the 160 grey that later checks find in a greeting's
// palette.
constexpr Uint8 kGreys[6] = {0, 64, 128, 160, 200, 255};

SDL_Color fontColour(int i) {
    return i < 6 ? SDL_Color{kGreys[i], kGreys[i], kGreys[i], 0} : distinctColour(i);
}

// Each glyph cell: a sparse pattern of greys 1 to 5 that depends on the
// glyph, on the transparent index 255.
Uint8 fontPixel(int x, int y) {
    // The 304x108 picture holds 19 cells across and 3 down, so g runs from 0 to 56; for example x
    // = 19, y = 4 is glyph 1 at cx 3, cy 4, and 3 + 4 + 1 is a multiple of 4, so it is ink of
    // index 2.
    int g = (y / 36) * 19 + x / 16, cx = x % 16, cy = y % 36;
    bool ink = cx >= 2 && cx <= 13 && cy >= 4 && cy <= 31 && (cx + cy + g) % 4 == 0;
    return ink ? Uint8(1 + g % 5) : Uint8(255);
}

// Returns the animation frame a captured screen shows, or -1 when the screen is not one value in
// the fixture frames' range; a plain zero screen gives -1, as does any screen with mixed values.
int animFrameShown(const CapturedFrame& f) {
    int v = f.pixels[0] - kFirstAnimIndex;
    if (v < 0 || v >= kAnimFrameCount) return -1;
    for (Uint8 p : f.pixels)
        if (p != f.pixels[0]) return -1;
    return v;
}

// Only d from 0 to 4 is valid; callers pass frameIndex % 5.
SDL_Color tintFor(int d) {
    const SDL_Color table[5] = {{0, 0, 0, 0}, {100, 80, 150, 0}, {200, 160, 44, 0}, {44, 240, 194, 0}, {144, 64, 88, 0}};
    return table[d];
}

bool sameRgb(const SDL_Color& a, const SDL_Color& b) { return a.r == b.r && a.g == b.g && a.b == b.b; }

// The screen a greeting should leave: strip `index` at row y over index 0.
std::vector<Uint8> greetingScreen(int index, int y) {
    // Index 255 is the strip's transparent value, so only glyph pixels overwrite the zero
    // background; y is a multiple of 20 up to 160, which keeps all 36 rows on screen.
    std::vector<Uint8> out(64000, 0);
    SDL_Surface* strip = greetStrips[index];
    SDL_LockSurface(strip);
    const Uint8* p = static_cast<const Uint8*>(strip->pixels);
    for (int r = 0; r < 36; ++r)
        for (int c = 0; c < strip->w; ++c)
            if (p[r * strip->pitch + c] != 255) out[(y + r) * 320 + c] = p[r * strip->pitch + c];
    SDL_UnlockSurface(strip);
    return out;
}

class Greetings : public ShowTest {
protected:
    ScratchDir dir;
    void SetUp() override {
        ShowTest::SetUp();
        // initPlayani builds the strips from this picture, so GreetingInk replaces it before
        // loading.
        fontPicture = makePicture(304, 108, fontPixel, fontColour);
        std::vector<Uint8> frames(size_t(kAnimFrameCount) * kAnimFrameBytes);
        // Byte i belongs to frame i / kAnimFrameBytes, so frame f is uniformly 10 + f, which
        // animFrameShown reads back.
        for (size_t i = 0; i < frames.size(); ++i) frames[i] = Uint8(kFirstAnimIndex + i / kAnimFrameBytes);
        dir.write("ani.dat", frames);
        std::vector<Uint8> rgb;
        for (int i = 0; i < 256; ++i) {
            SDL_Color c = distinctColour(i);
            rgb.insert(rgb.end(), {c.r, c.g, c.b});
        }
        // 768 bytes: the RGB of distinctColour for each of the 256 entries.
        dir.write("ani.pal", rgb);
    }
    void TearDown() override {
        releasePlayani();
        SDL_FreeSurface(fontPicture);
        fontPicture = nullptr;
        ShowTest::TearDown();
    }

    // Position segments: (order, row) held for the given milliseconds each.
    struct Segment {
        int order, row;
        Uint32 ms;
    };
    void scriptSegments(std::vector<Segment> segments) {
        // Walks the segments, subtracting each duration; with {50,0,2000} then {51,9,330}, 2100 ms
        // falls 100 ms into the second segment, giving order 51, row 9. Past the last segment the
        // order is 59.
        vp.scriptPosition([segments](Uint32 ms) {
            for (const Segment& s : segments) {
                if (ms < s.ms) return std::make_pair(s.order, s.row);
                ms -= s.ms;
            }
            return std::make_pair(59, 0);
        });
    }
};

TEST_F(Greetings, LoadsTheWholeAnimationItsPaletteAndThirtyStrips) {
    ASSERT_EQ(initPlayani(), 0);
    EXPECT_EQ(animFrames[0], kFirstAnimIndex);
    EXPECT_EQ(animFrames[20 * kAnimFrameBytes + 63999], kFirstAnimIndex + 20);
    EXPECT_TRUE(sameRgb(animPalette[77], distinctColour(77)));
    EXPECT_EQ(animPalette[77].unused, 0);
    for (SDL_Surface* strip : greetStrips) {
        ASSERT_NE(strip, nullptr);
        EXPECT_EQ(strip->w, 272);
    }
    releasePlayani();
    EXPECT_EQ(animFrames, nullptr);
    for (SDL_Surface* strip : greetStrips) EXPECT_EQ(strip, nullptr);
}

TEST_F(Greetings, LoadFailsOnAMissingOrShortFile) {
    // One byte short of 768, so the load fails with animFrames already allocated.
    dir.write("ani.pal", std::vector<Uint8>(767, 1));
    EXPECT_EQ(initPlayani(), -1);
    EXPECT_NE(animFrames, nullptr) << "kept for the release routine";
    releasePlayani();
    std::remove("ani.dat");
    EXPECT_EQ(initPlayani(), -1);
}

TEST(GreetingsWindows, AnimationRowsAreNineToFifteenInEachQuarter) {
    const std::vector<std::pair<int, bool>> rows = {{0, false},  {8, false},  {9, true},   {15, true},  {16, false},
                                                    {24, false}, {25, true},  {31, true},  {32, false}, {40, false},
                                                    {41, true},  {47, true},  {48, false}, {56, false}, {57, true},
                                                    {63, true},  {64, false}, {70, false}};
    // Rows 9 to 15, 25 to 31, 41 to 47 and 57 to 63 animate; 64 and 70 fall outside.
    for (auto [row, animates] : rows) EXPECT_EQ(inAnimationWindow(row), animates) << "row " << row;
}

TEST_F(Greetings, GreetingsCutTheAnimationInStepWithTheRows) {
    ASSERT_EQ(initPlayani(), 0);
    show::srand(31);
    // Two seconds of phase 1 at order 50, then eight visits to rows 0, 16, 32 and 48 of orders 51
    // and 52, each moving 9 rows on into a window for 330 ms, and finally order 58.
    std::vector<Segment> segments = {{50, 0, 2000}};
    for (int i = 0; i < 8; ++i) {
        segments.push_back({51 + i / 4, i % 4 * 16, 200});      // outside a window
        segments.push_back({51 + i / 4, i % 4 * 16 + 9, 330});  // inside
    }
    segments.push_back({58, 5, 300});
    scriptSegments(segments);
    greetingsScene(50);

    ReferenceRand rng{31};
    int nextAnimFrame = 0, greetings = 0;
    SDL_Color lastPalette0{};
    bool inPhase2 = false;
    std::set<int> tintsSeen;
    std::vector<Uint8> previous(64000, 0);
    // The last frame is left out here and checked below as the plain end screen.
    for (size_t k = 0; k + 1 < vp.frames.size(); ++k) {
        const CapturedFrame& f = vp.frames[k];
        // Frames that repeat the pixels before them are not new pictures.
        if (f.pixels == previous) continue;
        previous = f.pixels;
        int shown = animFrameShown(f);
        if (shown >= 0) {
            // Animation frames must follow on from the last one shown, wrapping at
            // kAnimFrameCount, across every greeting.
            ASSERT_EQ(shown, nextAnimFrame) << "frame " << k << ": the animation carries on where it stopped";
            nextAnimFrame = (shown + 1) % kAnimFrameCount;
            EXPECT_TRUE(sameRgb(f.palette[0], inPhase2 ? lastPalette0 : distinctColour(0))) << "frame " << k;
            EXPECT_TRUE(sameRgb(f.palette[200], distinctColour(200)));
            continue;
        }
        inPhase2 = true;
        // Each greeting takes one draw, in order, so the reference generator gives its row: 0 to
        // 160 in steps of 20.
        int y = rng.next() % 9 * 20;
        ASSERT_EQ(f.pixels, greetingScreen(greetings, y)) << "greeting " << greetings << " at frame " << k;
        // The tint depends on the index of the next animation frame, taken modulo 5.
        tintsSeen.insert(nextAnimFrame % 5);
        SDL_Color tint = tintFor(nextAnimFrame % 5);
        EXPECT_TRUE(sameRgb(f.palette[0], tint)) << "greeting " << greetings;
        EXPECT_TRUE(sameRgb(f.palette[3], SDL_Color{160, 160, 160, 0})) << "the font's own colours";
        lastPalette0 = tint;
        ++greetings;
    }
    // The scene's palette shows with its first picture, never over the old one.
    EXPECT_EQ(animFrameShown(vp.frames[0]), 0);
    EXPECT_TRUE(sameRgb(vp.frames[0].palette[200], distinctColour(200)));
    EXPECT_EQ(greetings, 8);
    EXPECT_GE(tintsSeen.size(), 3u) << "the run covers several tints";

    const CapturedFrame& last = vp.frames.back();
    EXPECT_EQ(last.pixels, std::vector<Uint8>(64000, 0)) << "the scene ends on a plain screen";
    EXPECT_TRUE(sameRgb(last.palette[0], lastPalette0)) << "under the palette last set";
    EXPECT_EQ(fontPicture->format->palette->colors[0].r, 0) << "the font's entry 0 is black again";
}

TEST_F(Greetings, PhaseTwoOnRowZeroShowsTheFirstGreetingAtOnceTintedByFrameIndexSeven) {
    ASSERT_EQ(initPlayani(), 0);
    show::srand(4);
    // The palette set on entry shows with the first animation frame; phase
    // 1 shows seven of them, leaving frameIndex at 7.
    vp.scriptPosition([this](Uint32 ms) {
        if (vp.frames.size() < 7) return std::make_pair(50, 0);
        return std::make_pair(ms < 5000 ? 51 : 59, 0);
    });
    greetingsScene(50);
    ASSERT_EQ(vp.frames.size(), 9u);
    EXPECT_EQ(animFrameShown(vp.frames[6]), 6);
    const CapturedFrame& greeting = vp.frames[7];
    ReferenceRand rng{4};
    EXPECT_EQ(greeting.pixels, greetingScreen(0, rng.next() % 9 * 20)) << "\"the greets go to:\"";
    // frameIndex 7 gives 7 % 5 = 2, the third tint.
    EXPECT_TRUE(sameRgb(greeting.palette[0], SDL_Color{200, 160, 44, 0}));
}

// A font whose glyphs use index 0 as ink among the greys, with entry 7 black
// as well. Blitted onto the Screen, whose entry 0 carries the tint, every
// glyph pixel keeps the colour the strip's own palette gives it (index 0 ink
// lands on the other black), while the background of entry 0 shows the tint.
Uint8 inkFontPixel(int x, int y) {
    // Every cell's interior is ink, with indices 0 to 5 cycling with cx + cy + g, so many glyph
    // pixels use index 0.
    int g = (y / 36) * 19 + x / 16, cx = x % 16, cy = y % 36;
    bool ink = cx >= 2 && cx <= 13 && cy >= 4 && cy <= 31;
    return ink ? Uint8((cx + cy + g) % 6) : Uint8(255);
}
SDL_Color inkFontColour(int i) { return i == 7 ? SDL_Color{0, 0, 0, 0} : fontColour(i); }

class GreetingInk : public Greetings, public ::testing::WithParamInterface<int> {};

TEST_P(GreetingInk, GlyphPixelsKeepTheirColoursOverATintedEntry0) {
    const int frameIndex = GetParam();
    SDL_FreeSurface(fontPicture);
    fontPicture = makePicture(304, 108, inkFontPixel, inkFontColour);
    ASSERT_EQ(initPlayani(), 0);
    show::srand(4);
    // The palette set on entry shows with the first animation frame, and
    // phase 1 shows frames 0 to frameIndex - 1; phase 2 starts on row 0.
    vp.scriptPosition([this, frameIndex](Uint32 ms) {
        // As above, the frame count decides when phase 2 starts, here after frameIndex animation
        // frames.
        if (vp.frames.size() < size_t(frameIndex)) return std::make_pair(50, 0);
        return std::make_pair(ms < 5000 ? 51 : 59, 0);
    });
    greetingsScene(50);
    ASSERT_GT(vp.frames.size(), size_t(frameIndex));
    const CapturedFrame& f = vp.frames[size_t(frameIndex)];
    ASSERT_EQ(animFrameShown(vp.frames[size_t(frameIndex) - 1]), frameIndex - 1);

    const SDL_Color tint = tintFor(frameIndex % 5);
    EXPECT_TRUE(sameRgb(f.palette[0], tint));
    ReferenceRand rng{4};
    const int top = rng.next() % 9 * 20;
    SDL_Surface* strip = greetStrips[0];
    SDL_LockSurface(strip);
    int inkOfIndex0 = 0;
    // Pixels outside the strip and the strip's transparent 255 must show index 0, the tint; every
    // ink pixel's shown colour must match its colour in the ink font's palette.
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 320; ++x) {
            const bool inStrip = y >= top && y < top + 36 && x < strip->w;
            const Uint8 v = inStrip ? static_cast<const Uint8*>(strip->pixels)[(y - top) * strip->pitch + x] : 255;
            const Uint8 shown = f.pixels[y * 320 + x];
            if (v == 255) {
                ASSERT_EQ(shown, 0) << "background at " << x << ", " << y;
            } else {
                inkOfIndex0 += v == 0;
                ASSERT_TRUE(sameRgb(f.palette[shown], inkFontColour(v))) << "ink " << int(v) << " at " << x << ", " << y;
            }
        }
    SDL_UnlockSurface(strip);
    // More than 100 ink pixels of index 0 make sure the case of ink on index 0 was actually met.
    EXPECT_GT(inkOfIndex0, 100);
}

// frameIndex mod 5 picks the tint: black, then the four colours.
INSTANTIATE_TEST_SUITE_P(Tints, GreetingInk, ::testing::Values(5, 6, 7, 8, 9),
                         [](const auto& info) { return "frameIndex" + std::to_string(info.param); });

TEST_F(Greetings, MoreThanThirtyRowChangesShowEachLineOnceAndNoMore) {
    ASSERT_EQ(initPlayani(), 0);
    // Thirty-six trips from row 0 into window row 9 ask for more greetings than there are.
    std::vector<Segment> segments = {{50, 0, 100}};
    for (int i = 0; i < 36; ++i) {
        segments.push_back({51, 0, 100});
        segments.push_back({51, 9, 100});
    }
    scriptSegments(segments);
    greetingsScene(50);
    int greetings = 0, animAfterLast = 0;
    // A frame counts as a greeting when it is neither an animation frame nor the plain screen;
    // animation frames after the count reaches kGreetCount show that the scene carries on.
    for (const CapturedFrame& f : vp.frames)
        if (animFrameShown(f) < 0 && f.pixels != std::vector<Uint8>(64000, 0))
            ++greetings;
        else if (greetings == kGreetCount && animFrameShown(f) >= 0)
            ++animAfterLast;
    EXPECT_EQ(greetings, kGreetCount);
    EXPECT_GT(animAfterLast, 0) << "the animation goes on after the last line";
}

TEST_F(Greetings, EnteringAtTheLastOrderOnlyClearsTheScreen) {
    ASSERT_EQ(initPlayani(), 0);
    fillScreen(Screen, 99, 0);
    // Order 58 for 400 ms, then order 59 from the scriptSegments fallback.
    scriptSegments({{58, 3, 400}});
    greetingsScene(50);
    ASSERT_EQ(vp.frames.size(), 1u);
    EXPECT_EQ(vp.frames[0].pixels, std::vector<Uint8>(64000, 0));
    EXPECT_TRUE(sameRgb(vp.frames[0].palette[0], distinctColour(0))) << "the animation's palette, set on entry";
    EXPECT_GE(vp.ticks(), 400u) << "returns at the end order";
}

}  // namespace
