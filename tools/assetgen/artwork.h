// Every picture of the show, each made by its own routine.
#pragma once
#include <vector>

#include "assetgen/image.h"

Indexed makeFont();                    // font.bmp
Indexed makeEndScreen();               // endansi.bmp
Indexed makeDivider();                 // introdiv.bmp
Indexed makeShip();                    // ship.bmp
std::vector<Indexed> makeLogos();      // vex00000.bmp .. vex00002.bmp
std::vector<Indexed> makeCrew();       // dobix.bmp, then oln00000.bmp .. oln00007.bmp
struct Animation {
    std::vector<uint8_t> frames;  // 21 frames of 320x200 indices
    Palette pal;
};
Animation makeAnimation();             // ani.dat, ani.pal
std::vector<Indexed> makeDuck();       // duck0.bmp .. duckf.bmp
Indexed makeLandscape();               // rem.bmp
Indexed makeHall();                    // vuzirev.bmp
Indexed makeFractal();                 // pelmo.bmp
