// The virtual platform's own rules, call by call: time moves only when the
// show does something that takes time, and a palette change shows with the
// drawing after it, or on its own when it meets another change, a delay, a
// poll and a look at the clock, or a frame's time with no drawing.
#include "platform/virtual/virtual_platform.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <string>
#include <vector>

namespace {

// One step of the show: a call and its argument.
struct Step {
    enum Kind { Colour, Draw, Present, Delay, Poll, Ticks } kind;
    int value = 0;  // Colour: colour 1's red; Draw: pixel value; Present: rows (0: whole); Delay: ms
};
// A presented frame: when (ms), pixel 0's value, colour 1's red.
struct Shown {
    Uint32 ms;
    int pixel, red;
};
struct Case {
    std::string name;
    std::vector<Step> steps;
    std::vector<Shown> frames;
};

void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

const Case cases[] = {
    {"APresentWaitsForTheNextFrame", {{Step::Draw, 5}, {Step::Present}}, {{14, 5, 0}}},
    {"ColoursShowWithTheDrawingAfterThem",
     {{Step::Colour, 200}, {Step::Draw, 1}, {Step::Present}}, {{14, 1, 200}}},
    {"ColoursThatMeetADelayShowOnTheirOwn",
     {{Step::Colour, 200}, {Step::Delay, 100}, {Step::Draw, 1}, {Step::Present}}, {{14, 0, 200}, {128, 1, 200}}},
    {"ColoursThatMeetMoreColoursShowOnTheirOwn",
     {{Step::Colour, 100}, {Step::Colour, 200}, {Step::Draw, 1}, {Step::Present}}, {{14, 0, 100}, {28, 1, 200}}},
    {"ColoursThenAPollAndTheClockShowOnTheirOwn",
     {{Step::Colour, 200}, {Step::Poll}, {Step::Ticks}, {Step::Draw, 1}, {Step::Present}}, {{14, 0, 200}, {28, 1, 200}}},
    // Only polls follow: the change shows at the first frame boundary a
    // frame's time after it.
    {"ColoursWithNoDrawingShowAfterAFrame", {{Step::Colour, 200}, {Step::Poll, 400}}, {{14, 0, 200}}},
    {"AnAreaPastTheScreenIsNotShown", {{Step::Draw, 5}, {Step::Present, 201}}, {}},
    {"ADelayTakesItsLength", {{Step::Delay, 1000}, {Step::Draw, 5}, {Step::Present}}, {{1014, 5, 0}}},
};

class VirtualPlatformRules : public ::testing::TestWithParam<Case> {};

TEST_P(VirtualPlatformRules, ShowsFramesWhenTheRulesSay) {
    ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0);
    SDL_Surface* display = SDL_CreateRGBSurface(SDL_SWSURFACE, kScreenWidth, kScreenHeight, 8, 0, 0, 0, 0);
    ASSERT_NE(display, nullptr);
    SDL_Color black[256] = {};
    SDL_SetColors(display, black, 0, 256);
    VirtualPlatform vp(70);
    vp.attachDisplay(display);
    for (const Step& step : GetParam().steps) {
        SDL_Color colour{Uint8(step.value), 0, 0, 0};
        SDL_Event event;
        switch (step.kind) {
            case Step::Colour: vp.setColors(display, &colour, 1, 1); break;
            case Step::Draw: static_cast<Uint8*>(display->pixels)[0] = Uint8(step.value); break;
            case Step::Present: vp.updateRect(display, 0, 0, 0, Uint32(step.value)); break;
            case Step::Delay: vp.delay(Uint32(step.value)); break;
            case Step::Poll:
                for (int i = 0; i < std::max(step.value, 1); ++i) vp.pollEvent(&event);
                break;
            case Step::Ticks: vp.ticks(); break;
        }
    }
    const std::vector<Shown>& expected = GetParam().frames;
    ASSERT_EQ(vp.frames.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(vp.frames[i].ms, expected[i].ms) << "frame " << i;
        EXPECT_EQ(vp.frames[i].pixels[0], expected[i].pixel) << "frame " << i;
        EXPECT_EQ(vp.frames[i].palette[1].r, expected[i].red) << "frame " << i;
    }
    SDL_FreeSurface(display);
    SDL_Quit();
}

INSTANTIATE_TEST_SUITE_P(Table, VirtualPlatformRules, ::testing::ValuesIn(cases),
                         [](const auto& info) { return info.param.name; });

}  // namespace
