// The closing scene: a Julia set whose constant travels along a closed
// curve, then a curve of 360 dots drifting over black.
#pragma once
#include <SDL.h>

// The dot curve's drift; they start at 0 and only ever grow, one step per
// drawn frame, across every call of the scene.
extern double phaseX;
extern double phaseY;

// The Julia constant c = cr + ci i at t seconds into the flight.
void juliaConstant(double t, double& cr, double& ci);
// Computes one 320 x 200 Julia frame for the constant c into pixels (rows
// 320 bytes apart), calling afterRow (if not null) after every row.
void drawJuliaFrame(Uint8* pixels, double cr, double ci, void (*afterRow)());
// One frame of the dot curve, a being its vertical and b its horizontal
// frequency, drawn in colour on black and shown; advances the drift.
void drawLissajous(double a, double b, int colour);
// The Julia flight until baseOrder + 4 (always at least one frame), then
// the dot curve until baseOrder + 6 (no frame if the song is already there).
void juliaScene(int baseOrder);
