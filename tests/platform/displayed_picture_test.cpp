// The displayed picture: a present brings the rows of its area from the
// screen surface, clipped to the 320x200 screen, and leaves the rest as
// earlier presents left it.
#include "platform/displayed_picture.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace {

struct Case {
    const char* name;
    SDL_Rect asked;     // x, y, w, h as presented
    SDL_Rect brought;   // the area copied
};

void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

const Case cases[] = {
    {"TheWholeScreen", {0, 0, 320, 200}, {0, 0, 320, 200}},
    {"AnAreaInside", {10, 20, 30, 40}, {10, 20, 30, 40}},
    {"PastTheRightAndBottomEdges", {300, 190, 50, 50}, {300, 190, 20, 10}},
    {"FromAboveAndLeftOfTheScreen", {-5, -3, 10, 10}, {0, 0, 5, 7}},
    {"NoArea", {0, 0, 0, 0}, {0, 0, 0, 0}},
    {"BesideTheScreen", {320, 0, 10, 10}, {0, 0, 0, 0}},
};

// Each pixel's value tells where it is, so a row or column out of place shows.
Uint8 valueAt(int x, int y, int presentNumber) { return Uint8((x * 7 + y * 13 + presentNumber * 101) % 251 + 1); }

void paint(SDL_Surface* s, int presentNumber) {
    for (int y = 0; y < s->h; ++y)
        for (int x = 0; x < s->w; ++x)
            static_cast<Uint8*>(s->pixels)[y * s->pitch + x] = valueAt(x, y, presentNumber);
}

bool inside(const SDL_Rect& r, int x, int y) { return x >= r.x && x < r.x + r.w && y >= r.y && y < r.y + r.h; }

class DisplayedPictureAreas : public ::testing::TestWithParam<Case> {};

// A surface wider than the screen, whose rows lie further apart than the
// screen's, brought in two presents: the first the whole screen, the second
// the case's area.
TEST_P(DisplayedPictureAreas, BringOnlyTheAreaClippedToTheScreen) {
    const Case& c = GetParam();
    SDL_Surface* screen = SDL_CreateRGBSurface(SDL_SWSURFACE, kScreenWidth + 10, kScreenHeight + 10, 8, 0, 0, 0, 0);
    ASSERT_NE(screen, nullptr);
    ASSERT_GT(screen->pitch, kScreenWidth);
    DisplayedPicture picture;
    paint(screen, 0);
    picture.bring(screen, 0, 0, kScreenWidth, kScreenHeight);
    paint(screen, 1);

    const SDL_Rect brought = picture.bring(screen, c.asked.x, c.asked.y, c.asked.w, c.asked.h);

    EXPECT_EQ(brought.w, c.brought.w);
    EXPECT_EQ(brought.h, c.brought.h);
    if (c.brought.w > 0) {
        EXPECT_EQ(brought.x, c.brought.x);
        EXPECT_EQ(brought.y, c.brought.y);
    }
    ASSERT_EQ(picture.pixels().size(), size_t(kScreenWidth) * kScreenHeight);
    for (int y = 0; y < kScreenHeight; ++y)
        for (int x = 0; x < kScreenWidth; ++x)
            ASSERT_EQ(picture.pixels()[size_t(y) * kScreenWidth + x], valueAt(x, y, inside(c.brought, x, y) ? 1 : 0))
                << "at " << x << ", " << y;
    SDL_FreeSurface(screen);
}

INSTANTIATE_TEST_SUITE_P(Table, DisplayedPictureAreas, ::testing::ValuesIn(cases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
