#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "scenes/julia.h"
#include "scenes/julia_internal.h"
#include "ground/calm_mode.h"
#include "ground/screen.h"
#include "support/references.h"
#include "support/show_fixture.h"

using namespace julia;

namespace {

// The frame computed the plain way, one pixel at a time.
std::vector<Uint8> referenceJulia(double cr, double ci) {
    std::vector<Uint8> pixels(64000);
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 320; ++x) {
            double zr = x * 0.0125 - 2.0;
            double zi = y * 0.015 - 1.5;
            int counter = 64;
            while (zr * zi < 4.0) {
                double nextZr = zr * zr - zi * zi + cr;
                double nextZi = 2 * zr * zi + ci;
                zr = nextZr;
                zi = nextZi;
                if (--counter == 0) break;
            }
            pixels[y * 320 + x] = Uint8(counter * 4);
        }
    return pixels;
}

std::vector<Uint8> referenceJuliaAt(double t) {
    return referenceJulia(std::cos(3 * t) * 0.25 + std::sin(t), std::cos(4 * t) * 0.25 + std::cos(t));
}

int rowsDone = 0;
void countRow() { ++rowsDone; }

size_t mismatches(const std::vector<Uint8>& a, const std::vector<Uint8>& b) {
    size_t n = 0;
    for (size_t i = 0; i < a.size(); ++i) n += a[i] != b[i];
    return n;
}

class JuliaFrame : public ::testing::TestWithParam<double> {};

TEST_P(JuliaFrame, MatchesThePlainComputationBitForBit) {
    double t = GetParam();
    double cr, ci;
    juliaConstant(t, cr, ci);
    EXPECT_EQ(cr, std::cos(3 * t) * 0.25 + std::sin(t));
    EXPECT_EQ(ci, std::cos(4 * t) * 0.25 + std::cos(t));
    std::vector<Uint8> pixels(64000, 1);
    rowsDone = 0;
    drawJuliaFrame(pixels.data(), cr, ci, countRow);
    EXPECT_EQ(rowsDone, 200);
    EXPECT_EQ(mismatches(pixels, referenceJuliaAt(t)), 0u);
}

INSTANTIATE_TEST_SUITE_P(Times, JuliaFrame, ::testing::Values(0.0, 0.7, 1.571, 2.5, 4.2, 4.5, 5.9));

struct JuliaPoint {
    const char* name;
    double cr, ci;
    Uint8 centre;  // the pixel at (160, 100), whose starting point is 0
};
void PrintTo(const JuliaPoint& c, std::ostream* os) { *os << c.name; }

class JuliaEscape : public ::testing::TestWithParam<JuliaPoint> {};

TEST_P(JuliaEscape, StopsWhenTheProductIsNotBelowFour) {
    const JuliaPoint& p = GetParam();
    std::vector<Uint8> pixels(64000, 1);
    drawJuliaFrame(pixels.data(), p.cr, p.ci, nullptr);
    EXPECT_EQ(pixels[100 * 320 + 160], p.centre);
    EXPECT_EQ(mismatches(pixels, referenceJulia(p.cr, p.ci)), 0u);
}

INSTANTIATE_TEST_SUITE_P(
    Points, JuliaEscape,
    ::testing::Values(JuliaPoint{"productExactlyFour", 2.0, 2.0, 252},
                      JuliaPoint{"nanProduct", std::numeric_limits<double>::quiet_NaN(), 0.0, 252},
                      JuliaPoint{"neverEscapes", 0.0, 0.0, 0}),
    [](const auto& info) { return std::string(info.param.name); });

// Every pixel takes one turn in any quarter of a second, the 64 of an
// 8 x 8 block at different moments.
TEST(JuliaCalmTurns, EveryPixelOnceAQuarterOfASecondTheBlockSpreadOut) {
    std::vector<Uint8> shown(64000, 0), frame(64000, 0);
    std::vector<int> turns(64000, 0);
    for (Uint32 from = 1000; from < 1250; ++from) {
        frame.assign(64000, Uint8(from % 2 + 1));
        takeCalmTurns(shown.data(), frame.data(), from, from + 1);
        int inBlock = 0;
        for (int i = 0; i < 64000; ++i) {
            if (shown[i] != frame[i]) continue;
            ++turns[i];
            if (i / 320 < 8 && i % 320 < 8) ++inBlock;
            shown[i] = 0;
        }
        ASSERT_LE(inBlock, 1) << "at " << from << " ms";
    }
    EXPECT_EQ(std::count(turns.begin(), turns.end(), 1), 64000);
    // A step of a whole turn's length or more brings every pixel.
    std::vector<Uint8> ones(64000, 1);
    shown.assign(64000, 0);
    takeCalmTurns(shown.data(), ones.data(), 3000, 3250);
    EXPECT_EQ(shown, ones);
}

class JuliaScene : public ShowTest {
protected:
    // Frames of the Julia flight fill the screen with colour; a dot-curve
    // frame has at most 360 coloured pixels.
    static bool isDotFrame(const CapturedFrame& f) {
        return f.area.h == 200 && std::count(f.pixels.begin(), f.pixels.end(), 0) >= 64000 - 360;
    }
};

TEST_F(JuliaScene, FlightFramesFollowTheClockWithTheRampPalette) {
    vp.scriptPosition([](Uint32 ms) { return std::make_pair(ms < 150 ? 73 : 79, 0); });
    juliaScene(73);
    const auto& frames = vp.frames;
    ASSERT_GE(frames.size(), 3u);
    // The palette shows with the first picture drawn in it.
    EXPECT_EQ(frames[0].area.h, 200);
    // Black, then red to green to cyan to yellow and back to red in four
    // ramps over 1-64, 65-128, 129-192 and 193-255.
    SDL_Color want[256]{};
    referenceRamp(want, 1, 64, SDL_Color{255, 0, 0, 0}, SDL_Color{0, 255, 0, 0});
    referenceRamp(want, 65, 128, SDL_Color{0, 255, 0, 0}, SDL_Color{0, 255, 255, 0});
    referenceRamp(want, 129, 192, SDL_Color{0, 255, 255, 0}, SDL_Color{255, 255, 0, 0});
    referenceRamp(want, 193, 255, SDL_Color{255, 255, 0, 0}, SDL_Color{255, 0, 0, 0});
    EXPECT_EQ(want[2].r, 250);
    EXPECT_EQ(want[2].g, 4);
    const auto& palette = frames[0].palette;
    for (int i = 0; i < 256; ++i) {
        EXPECT_EQ(palette[i].r, want[i].r) << "entry " << i;
        EXPECT_EQ(palette[i].g, want[i].g) << "entry " << i;
        EXPECT_EQ(palette[i].b, want[i].b) << "entry " << i;
    }

    // Each frame uses the time at which it began: the first t = 0, the next
    // the moment the first was shown.
    size_t juliaFrames = 0;
    for (size_t k = 0; k < frames.size() && !isDotFrame(frames[k]); ++k) {
        double t = k == 0 ? 0.0 : frames[k - 1].ms * 0.001;
        ASSERT_EQ(mismatches(frames[k].pixels, referenceJuliaAt(t)), 0u) << "frame " << k;
        ++juliaFrames;
    }
    EXPECT_GE(juliaFrames, 2u);
    EXPECT_EQ(vp.pollCount(), 200 * juliaFrames + (frames.size() - juliaFrames))
        << "one pump per row, and one per dot-curve frame";
}

struct LateEntry {
    const char* name;
    int order;
    bool dots;
};
void PrintTo(const LateEntry& c, std::ostream* os) { *os << c.name; }

class JuliaLateEntry : public JuliaScene, public ::testing::WithParamInterface<LateEntry> {};

TEST_P(JuliaLateEntry, FlightDrawsOneFrameAndTheCurveOnlyBeforeItsEnd) {
    const LateEntry& c = GetParam();
    vp.scriptPosition([order = c.order](Uint32 ms) { return std::make_pair(ms < 500 ? order : 79, 0); });
    juliaScene(73);
    ASSERT_GE(vp.frames.size(), 1u);
    EXPECT_EQ(mismatches(vp.frames[0].pixels, referenceJuliaAt(0.0)), 0u);
    size_t dotFrames = vp.frames.size() - 1;
    EXPECT_TRUE(std::all_of(vp.frames.begin() + 1, vp.frames.end(), isDotFrame));
    if (c.dots)
        EXPECT_GT(dotFrames, 10u);
    else
        EXPECT_EQ(dotFrames, 0u);
}

INSTANTIATE_TEST_SUITE_P(Orders, JuliaLateEntry,
                         ::testing::Values(LateEntry{"flightOver", 77, true}, LateEntry{"curveOver", 79, false},
                                           LateEntry{"beyond", 90, false}),
                         [](const auto& info) { return std::string(info.param.name); });

// The dot curve the plain way: n bounces over 0 ... 4000, the colour runs
// 1 ... 255, and the phases carry on from wherever they were.
struct CurveModel {
    double phaseX = 0, phaseY = 0;
    int n = 0, step = 1, colour = 1;
    void restart() { n = 0, step = 1, colour = 1; }
    std::vector<Uint8> nextFrame() {
        std::vector<Uint8> pixels(64000, 0);
        double a = n * 0.000001 + 0.1, b = n * 0.0001;
        for (int i = 0; i < 360; ++i) {
            int y = int(std::sin(i * a) * 50 + std::sin(phaseY) * 40 + 100);
            int x = int((std::cos(i * b) + std::sin(phaseX)) * 80 + 160);
            pixels[y * 320 + x] = Uint8(colour);
        }
        phaseX += 0.02134;
        phaseY += 0.0123;
        step = n == 4000 ? -1 : n == 0 ? 1 : step;
        n += step;
        colour = colour == 255 ? 1 : colour + 1;
        return pixels;
    }
};

TEST_F(JuliaScene, FirstCurveFrameIsOneColumnOfDotsInColour1) {
    vp.scriptPosition([](Uint32 ms) { return std::make_pair(ms < 100 ? 77 : 79, 0); });
    juliaScene(73);
    ASSERT_GE(vp.frames.size(), 2u);
    const CapturedFrame& f = vp.frames[1];
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 320; ++x) {
            Uint8 v = f.pixels[y * 320 + x];
            if (x == 240 && y >= 50 && y <= 149 && v) continue;
            ASSERT_EQ(v, 0) << x << ", " << y;
        }
    for (int i = 0; i < 360; ++i)
        ASSERT_EQ(f.pixels[int(std::sin(0.1 * i) * 50 + 100) * 320 + 240], 1) << i;
}

TEST_F(JuliaScene, CurveBouncesItsShapeCyclesItsColourAndNeverResetsItsDrift) {
    CurveModel model;
    model.phaseX = phaseX;  // whatever earlier runs in this process left
    model.phaseY = phaseY;
    size_t checked = 0;
    vp.keepFrames = false;
    bool inCurve = false;
    vp.onFrame = [&](const CapturedFrame& f) {
        if (!inCurve) {
            inCurve = f.area.h == 200 && isDotFrame(f);
            if (!inCurve) return;
        }
        ASSERT_EQ(mismatches(f.pixels, model.nextFrame()), 0u) << "curve frame " << checked;
        ++checked;
    };
    // 8003 frames pass both turns of n and wrap the colour many times.
    vp.scriptPosition([](Uint32 ms) { return std::make_pair(ms < 117000 ? 77 : 79, 0); });
    juliaScene(73);
    EXPECT_GT(checked, 8002u);
    EXPECT_EQ(phaseX, model.phaseX);

    // A second run starts its shape and colour afresh but not its drift.
    size_t firstRun = checked;
    inCurve = false;
    model.restart();
    vp.scriptPosition([end = vp.ticks() + 1000](Uint32 ms) { return std::make_pair(ms < end ? 77 : 79, 0); });
    juliaScene(73);
    EXPECT_GT(checked, firstRun + 10);
}

}  // namespace

namespace {

// However late in a frame the flight begins, its palette shows with its
// first picture: drawing a frame takes less than a frame's time.
TEST_F(JuliaScene, PaletteComesWithTheFirstPictureAtAnyPhaseOfTheFrame) {
    SDL_Color ramp[256] = {};
    makeGradient(ramp, 65, 128, 0, 255, 0, 0, 255, 255);  // the flight's green to cyan ramp
    for (Uint32 lateMs = 0; lateMs < 15; lateMs += 2) {
        vp.delay(lateMs);
        const Uint32 startMs = vp.ticks();
        const size_t first = vp.frames.size();
        vp.scriptPosition([startMs](Uint32 ms) { return std::make_pair(ms < startMs + 5 ? 73 : 79, 0); });
        juliaScene(73);
        ASSERT_GT(vp.frames.size(), first);
        const CapturedFrame& f = vp.frames[first];
        EXPECT_EQ(f.area.h, 200) << lateMs << " ms into the frame";
        EXPECT_EQ(f.palette[100].g, 255) << lateMs << " ms into the frame";
        EXPECT_EQ(f.palette[100].b, ramp[100].b) << lateMs << " ms into the frame";
        // The Screen goes back to another palette for the next round.
        SDL_Color grey[256];
        for (auto& c : grey) c = SDL_Color{90, 90, 90, 0};
        setColors(Screen, grey, 0, 256);
        updateWholeScreen();
    }
}

TEST_F(JuliaScene, CalmFlightStartsWholeThenEachPixelFollowsAtMostFourTimesASecond) {
    setCalmMode(true);
    vp.scriptPosition([](Uint32 ms) { return std::make_pair(ms < 1500 ? 73 : 79, 0); });
    juliaScene(73);
    setCalmMode(false);
    const auto& frames = vp.frames;
    ASSERT_GE(frames.size(), 30u);
    EXPECT_EQ(mismatches(frames[0].pixels, referenceJuliaAt(0.0)), 0u) << "the first frame whole";
    // The ramp's red end is coral: (255, 128, 96) has 0.75 of its light in
    // red, under the 0.8 of a saturated red.
    for (int entry : {1, 255}) {
        EXPECT_EQ(frames[0].palette[entry].r, 255) << entry;
        EXPECT_EQ(frames[0].palette[entry].g, 128) << entry;
        EXPECT_EQ(frames[0].palette[entry].b, 96) << entry;
    }
    EXPECT_EQ(frames[0].palette[65].g, 255) << "green, cyan and yellow as always";
    // Every pixel of a later frame is what it was or the flight's own value
    // at that frame's time; each changes at most four times in a second.
    std::vector<std::vector<Uint32>> changes(64000);
    size_t k = 1;
    for (; k < frames.size() && !isDotFrame(frames[k]); ++k) {
        const std::vector<Uint8> flight = referenceJuliaAt(frames[k - 1].ms * 0.001);
        size_t strays = 0, taken = 0;
        for (int i = 0; i < 64000; ++i) {
            if (frames[k].pixels[i] == frames[k - 1].pixels[i]) continue;
            strays += frames[k].pixels[i] != flight[i];
            ++taken;
            changes[size_t(i)].push_back(frames[k].ms);
        }
        ASSERT_EQ(strays, 0u) << "frame " << k;
        EXPECT_GT(taken, 0u) << "the flight moves on every frame, frame " << k;
    }
    EXPECT_GE(k, 20u);
    for (const std::vector<Uint32>& at : changes)
        for (size_t c = 4; c < at.size(); ++c) ASSERT_GE(at[c] - at[c - 4], 1000u);
}

}  // namespace
