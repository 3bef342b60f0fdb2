// Every phase that ends by elapsed time, on a clock that reads exactly the
// end and one millisecond either side of it. A frame-paced clock rarely
// lands on these instants, so a >= turned into > would slip past it.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "intro/fades.h"
#include "scenes/mosaic.h"
#include "scenes/starfield.h"
#include "support/intro_fixture.h"
#include "support/references.h"

namespace introtest {
namespace {

// The show's clock reads come from a list: the first read of a phase is its
// start, the next is its first pass, and every later read is the last one
// of the list. Everything else runs on the virtual platform's own time.
class ListedClock : public VirtualPlatform {
public:
    ListedClock() : VirtualPlatform(70) {}
    Uint32 ticks() override {
        VirtualPlatform::ticks();  // as the show's reads do: shows a pending palette
        const Uint32 value = reads_[std::min(taken_, reads_.size() - 1)];
        ++taken_;
        return value;
    }
    void list(std::vector<Uint32> reads) {
        reads_ = std::move(reads);
        taken_ = 0;
    }
    // Passes made by a phase that reads the clock once to start and once per pass.
    int passes() const { return int(taken_) - 1; }

private:
    std::vector<Uint32> reads_{0};
    size_t taken_ = 0;
};

// A start just short of the 32-bit wrap: every elapsed time crosses it.
constexpr Uint32 kStart = 0xffffffffu - 100;

class TimeBoundary : public IntroTest {
protected:
    void SetUp() override {
        IntroTest::SetUp();
        ASSERT_TRUE(savePicture(dir.file("font.bmp"), 304, 108, fontFixturePixel, distinctColour));
        ASSERT_EQ(initScroller(), 0);
        ASSERT_TRUE(savePicture(dir.file("pelmo.bmp"), 320, 200, [](int x, int y) { return Uint8(x ^ y); },
                                distinctColour));
        ASSERT_EQ(initPix(), 0);
        clock.attachDisplay(Screen);
        setPlatform(&clock);
    }
    void TearDown() override {
        releasePix();
        releaseScroller();
        IntroTest::TearDown();
    }
    ListedClock clock;
};

struct BoundaryCase {
    const char* name;
    Uint32 endMs;  // the first elapsed time at which the phase is over
    // Runs the phase and returns what the case looks at.
    std::function<int(ListedClock&)> run;
    int before, at, after;  // expected at endMs - 1, endMs, endMs + 1
};

// Passes made: a phase that goes on makes a second one, one that is over stops after its first.
constexpr int kGoesOn = 2, kOver = 1;

TEST_F(TimeBoundary, EachTimedPhaseEndsExactlyOnItsBoundary) {
    using intro::WipeKind;
    const BoundaryCase cases[] = {
        {"wipe, quarter second", 250,
         [](ListedClock& c) {
             c.setPosition(0, 0);
             intro::wipe(0, {WipeKind::Outgoing, 320}, 1);
             return c.passes();
         },
         kGoesOn, kOver, kOver},
        {"slow ship pass, x below 0", 8469,
         [](ListedClock& c) {
             c.setPosition(3, 0);
             intro::shipFlyBy(0.1, 32);
             return c.passes();
         },
         kGoesOn, kOver, kOver},
        {"fast ship pass, x below 0", 1412,
         [](ListedClock& c) {
             c.setPosition(3, 0);
             intro::shipFlyBy(0.6, 63);
             return c.passes();
         },
         kGoesOn, kOver, kOver},
        {"fade in, one second", 1000,
         [](ListedClock& c) {
             intro::fadeIn(intro::logoPictures[0]);
             return c.passes();
         },
         kGoesOn, kOver, kOver},
        {"fade to white, one second", 1000,
         [](ListedClock& c) {
             intro::fadeToWhite(intro::logoPictures[1]);
             return c.passes();
         },
         kGoesOn, kOver, kOver},
        {"fade to black, one second", 1000,
         [](ListedClock& c) {
             intro::fadeToBlack(Screen);
             return c.passes();
         },
         kGoesOn, kOver, kOver},
        {"column reveal, two seconds", 2000,
         [](ListedClock& c) {
             intro::revealColumns(intro::logoPictures[1]);
             return c.passes();
         },
         kGoesOn, kOver, kOver},
        {"mosaic reveal, one second", 1000,
         [](ListedClock& c) {
             // Below the end order while it reveals (a few frames); the hold after it needs the end.
             const Uint32 end = c.nowMs() + 1000;
             c.scriptPosition([end](Uint32 ms) { return std::make_pair(ms < end ? 68 : 70, 0); });
             mosaicScene(69);
             return c.passes();
         },
         kGoesOn, kOver, kOver},
        // The first scroller's window runs off its 3568-pixel strip: the
        // last column shows, then nothing is drawn or brought to the display.
        {"first scroller, end of its strip", 17840,
         [](ListedClock& c) {
             c.setPosition(40, 0);  // each of the three phases draws one frame
             c.frames.clear();
             starfieldScene(19);
             int columns = 0;
             for (const CapturedFrame& f : c.frames)
                 if (f.area.y == 160 && f.area.h == 36) columns += f.area.w;
             return columns;
         },
         1, 0, 0},
    };
    for (const BoundaryCase& c : cases) {
        const Uint32 elapsed[] = {c.endMs - 1, c.endMs, c.endMs + 1};
        const int expected[] = {c.before, c.at, c.after};
        for (int i = 0; i < 3; ++i) {
            // A second pass, if any, comes a second later: every phase is over by then.
            clock.list({kStart, kStart + elapsed[i], kStart + elapsed[i] + 1000});
            EXPECT_EQ(c.run(clock), expected[i]) << c.name << ", " << elapsed[i] << " ms after the start";
        }
    }
}

}  // namespace
}  // namespace introtest
