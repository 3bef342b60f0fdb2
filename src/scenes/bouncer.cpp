/*
 * Bounces two end points inside a box and draws the line between them on every frame. Each line
 * gets a colour index one higher than the last, and palette entries 1..255 rotate by one place per
 * frame, so older lines seem to flow through the gradient. A reset clears the screen, builds the
 * next of four gradients and sends both points back to the box's corner. Resets happen at the
 * scene's start and on every frame that falls on song row 0. The loop runs until the song's order
 * reaches baseOrder + 10.
 */
#include "scenes/bouncer.h"

#include "platform/platform.h"
#include "scenes/bouncer_internal.h"
#include "ground/input_pump.h"
#include "ground/music_clock.h"
#include "ground/random.h"
#include "ground/screen.h"

namespace bouncer {

namespace {

// Coordinates are clamped to 10..309 across and 10..189 down, ten pixels inside the 320x200
// screen.
constexpr int kBoxMin = 10, kBoxMaxX = 309, kBoxMaxY = 189;

void plot(Uint8* pixels, int x, int y, Uint8 colour) {
    if (x >= 0 && x < kScreenWidth && y >= 0 && y < kScreenHeight) pixels[y * kScreenWidth + x] = colour;
}

// For a non-negative random value these give 1..5 and -1..-5, so a point clamped at either edge
// heads back into the box.
int inwardSpeed() { return show::rand() % 5 + 1; }
int outwardSpeed() { return -1 - show::rand() % 5; }

struct Gradient {
    Uint8 r, g, b;
};
constexpr Gradient kTargets[4] = {{63, 63, 63}, {63, 0, 0}, {0, 63, 0}, {0, 0, 63}};

struct Bouncer {
    SDL_Color palette[256]{};
    int ax = kBoxMin, ay = kBoxMin, bx = kBoxMin, by = kBoxMin;
    int speedAx = 0, speedAy = 0, speedBx = 0, speedBy = 0;
    Uint8 lineColour = 0;
    int gradientCount = 0;

    void reset() {
        fillScreen(Screen, 0, 0);
        // Each reset takes the next of the four targets in turn, because gradientCount rises by
        // one per reset.
        const Gradient& target = kTargets[gradientCount % 4];
        makeGradient(palette, 0, 255, 0, 0, 0, target.r, target.g, target.b);
        // As a Uint8 the colour wraps: the first line after a reset uses 255, the next uses 0,
        // then 1.
        lineColour = 255;
        ++gradientCount;
        ax = ay = bx = by = kBoxMin;
        speedAx = inwardSpeed();
        speedAy = inwardSpeed();
        speedBx = inwardSpeed();
        speedBy = inwardSpeed();
    }

    void move() {
        ax += speedAx;
        ay += speedAy;
        bx += speedBx;
        by += speedBy;
        raiseToBox(ax, speedAx);
        raiseToBox(ay, speedAy);
        raiseToBox(bx, speedBx);
        raiseToBox(by, speedBy);
        lowerToBox(ax, speedAx, kBoxMaxX);
        lowerToBox(bx, speedBx, kBoxMaxX);
        lowerToBox(ay, speedAy, kBoxMaxY);
        lowerToBox(by, speedBy, kBoxMaxY);
    }

    static void raiseToBox(int& coord, int& speed) {
        if (coord < kBoxMin) {
            coord = kBoxMin;
            speed = inwardSpeed();
        }
    }
    static void lowerToBox(int& coord, int& speed, int bound) {
        if (coord > bound) {
            coord = bound;
            speed = outwardSpeed();
        }
    }
};

}  // namespace
}  // namespace bouncer

using namespace bouncer;

void bouncer::drawLine(int x0, int y0, int x1, int y1, Uint8 colour, Uint8* pixels) {
    if (x1 < x0) {
        int t = x0;
        x0 = x1;
        x1 = t;
    }
    if (y1 < y0) y1 = y0;
    int dx = x1 - x0, dy = y1 - y0;
    if (dx == 0) {
        for (int y = y0; y <= y1; ++y) plot(pixels, x0, y, colour);
    } else if (dy == 0) {
        for (int x = x0; x <= x1; ++x) plot(pixels, x, y0, colour);
    } else {
        // For dx 10 and dy 5, m is 0.5: columns x0..x0+9 get rows y0+0, 0, 1, 1, … 4, and (x1, y1)
        // itself is never plotted.
        double m = double(dy) / double(dx);
        if (m <= 1.0) {
            for (int e = 0; e < dx; ++e) plot(pixels, x0 + e, y0 + int(e * m), colour);
        } else {
            double k = 1.0 / m;
            for (int e = 0; e < dy; ++e) plot(pixels, x0 + int(e * k), y0 + e, colour);
        }
    }
}

void bouncer::rotatePalette(SDL_Color* colours, int first, int last) {
    SDL_Color saved = colours[first];
    for (int i = first; i < last; ++i) colours[i] = colours[i + 1];
    colours[last] = saved;
}

void bouncerScene(int baseOrder) {
    Bouncer b;
    bool firstFrame = true;
    do {
        // A scene that starts inside a pattern still needs a defined start.
        if (currentRow() == 0 || firstFrame) b.reset();
        firstFrame = false;
        // Entry 0 is left out of the rotation, so the cleared background keeps colour 0.
        rotatePalette(b.palette, 1, 255);
        b.move();
        SDL_LockSurface(Screen);
        drawLine(b.ax, b.ay, b.bx, b.by, b.lineColour, static_cast<Uint8*>(Screen->pixels));
        ++b.lineColour;
        SDL_UnlockSurface(Screen);
        // The whole palette is set after the line is drawn, so the rotation and the new line reach
        // the screen in the same update.
        setColors(Screen, b.palette, 0, 256);
        updateWholeScreen();
        pumpEvents();
    } while (currentOrder() < baseOrder + 10);
}
