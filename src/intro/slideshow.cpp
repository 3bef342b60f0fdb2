// The slideshow: the portrait and the crew, one picture per song order,
// then a plain fill in the last picture's colour 15.
#include "intro/intro_internal.h"
#include "ground/music_clock.h"
#include "ground/screen.h"

namespace intro {

namespace {
constexpr Uint8 kFinalColour = 15;
constexpr int kEndOrder = 18;
}  // namespace

void slideshow() {
    struct Slide {
        SDL_Surface* picture;
        int untilOrder;
    };
    // The crew are shown 0 to 4, then 6, 7 and 5.
    const Slide slides[] = {
        {portraitPicture, 9},  {crewPictures[0], 10}, {crewPictures[1], 11},
        {crewPictures[2], 12}, {crewPictures[3], 13}, {crewPictures[4], 14},
        {crewPictures[6], 15}, {crewPictures[7], 16}, {crewPictures[5], 17},
    };
    for (const Slide& slide : slides) {
        showPicture(slide.picture);
        waitForOrder(slide.untilOrder);
    }
    fillScreen(Screen, kFinalColour, 1);
    waitForOrder(kEndOrder);
}

}  // namespace intro
