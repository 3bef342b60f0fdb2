#include <gtest/gtest.h>

#include <algorithm>

#include "intro/fades.h"
#include "support/intro_fixture.h"

namespace introtest {
namespace {

enum class Fade { In, ToWhite, ToBlack };

// One channel of a pass at time t, from source value s.
int expectedChannel(Fade fade, int s, double t) {
    switch (fade) {
        case Fade::In: return std::min(255, int(s * t));
        case Fade::ToWhite: return std::min(255, int((Uint8(255 - s) * t + s) * 0.95));
        case Fade::ToBlack: return std::max(0, int(s - t * 255));
    }
    return -1;
}

struct FadeCase {
    const char* name;
    Fade fade;
};
void PrintTo(const FadeCase& c, std::ostream* os) { *os << c.name; }

class FadeTest : public IntroTest, public ::testing::WithParamInterface<FadeCase> {
protected:
    void expectPass(const CapturedFrame& f, Fade fade, double t) {
        for (int i = 0; i < 256; ++i) {
            const SDL_Color& s = source[i];
            const SDL_Color& c = f.palette[i];
            ASSERT_EQ(c.r, expectedChannel(fade, s.r, t)) << "entry " << i << ", t = " << t;
            ASSERT_EQ(c.g, expectedChannel(fade, s.g, t)) << "entry " << i << ", t = " << t;
            ASSERT_EQ(c.b, expectedChannel(fade, s.b, t)) << "entry " << i << ", t = " << t;
        }
    }
    SDL_Color source[256];
};

// The Screen shows a logo in its own palette; the fade starts off a frame
// boundary, so its last pass comes a little after t = 1, where full-scale
// channels would pass 255.
TEST_P(FadeTest, FirstPassAtZeroAndLastPassAtOneOrLater) {
    const Fade fade = GetParam().fade;
    SDL_Surface* logo = intro::logoPictures[1];
    std::copy_n(logo->format->palette->colors, 256, source);
    showPicture(logo);
    delayMs(5);
    const size_t first = vp.frames.size();
    const Uint32 startMs = vp.ticks();
    switch (fade) {
        case Fade::In: intro::fadeIn(logo); break;
        case Fade::ToWhite: intro::fadeToWhite(logo); break;
        case Fade::ToBlack: intro::fadeToBlack(Screen); break;
    }
    // The last pass shows once time moves on; fadeIn's closing palette set
    // shows it at once (and is itself still waiting).
    if (fade != Fade::In) delayMs(20);
    const size_t end = vp.frames.size();
    ASSERT_GE(end - first, 2u);
    for (size_t k = first; k < end; ++k) {
        EXPECT_EQ(vp.frames[k].pixels, vp.frames[first - 1].pixels) << "a fade touches no pixel";
        EXPECT_EQ(vp.frames[k].area.w, 0) << "palette-only frames";
    }
    expectPass(vp.frames[first], fade, 0.0);
    const Uint32 lastElapsed = vp.frames[end - 2].ms - startMs;
    ASSERT_GT(lastElapsed, 1000u);
    ASSERT_LT(vp.frames[end - 3].ms - startMs, 1000u) << "the loop ends after its first pass with t >= 1";
    expectPass(vp.frames[end - 1], fade, lastElapsed * 0.001);

    switch (fade) {
        case Fade::In:
            EXPECT_EQ(vp.frames[first].palette[255].r, 0);
            EXPECT_EQ(vp.frames[end - 1].palette[255].r, 255) << "held at 255, not wrapped";
            for (int i = 0; i < 256; ++i) ASSERT_TRUE(sameRgb(screenColour(i), source[i])) << "ends on the exact palette";
            break;
        case Fade::ToWhite:
            EXPECT_EQ(vp.frames[first].palette[255].r, 242);
            for (int i = 0; i < 256; ++i) {
                EXPECT_GE(screenColour(i).r, 242);
                EXPECT_LE(screenColour(i).g, 245);
            }
            break;
        case Fade::ToBlack:
            EXPECT_TRUE(sameRgb(vp.frames[first].palette[7], source[7]));
            for (int i = 0; i < 256; ++i) ASSERT_TRUE(sameRgb(screenColour(i), SDL_Color{0, 0, 0, 0}));
            break;
    }
}

INSTANTIATE_TEST_SUITE_P(Fades, FadeTest,
                         ::testing::Values(FadeCase{"in", Fade::In}, FadeCase{"toWhite", Fade::ToWhite},
                                           FadeCase{"toBlack", Fade::ToBlack}),
                         [](const auto& info) { return std::string(info.param.name); });

// fadeToBlack starts from the Screen's palette at its call: after
// fadeToWhite, from the grey that fade left.
TEST_F(IntroTest, FadeToBlackStartsFromTheGreyThatFadeToWhiteLeft) {
    showPicture(intro::logoPictures[1]);
    intro::fadeToWhite(intro::logoPictures[1]);
    delayMs(20);
    const size_t whiteEnd = vp.frames.size();
    intro::fadeToBlack(Screen);
    ASSERT_GT(vp.frames.size(), whiteEnd);
    for (int i = 0; i < 256; ++i)
        ASSERT_TRUE(sameRgb(vp.frames[whiteEnd].palette[i], vp.frames[whiteEnd - 1].palette[i])) << i;
    EXPECT_GE(vp.frames[whiteEnd].palette[0].r, 242);
}

}  // namespace
}  // namespace introtest
