// The closing scene's frames and drift, shared with its tests and
// benchmarks.
#pragma once
#include <SDL.h>

namespace julia {

// The dot curve's drift; they start at 0 and only ever grow, one step per
// drawn frame, across every call of the scene.
extern double phaseX;
extern double phaseY;

// The Julia constant c = cr + ci i at t seconds into the flight.
void juliaConstant(double t, double& cr, double& ci);
// Computes one 320 x 200 Julia frame for the constant c into pixels (rows
// 320 bytes apart), calling afterRow (if not null) after every row.
void drawJuliaFrame(Uint8* pixels, double cr, double ci, void (*afterRow)());
// Calm mode's Julia frames: a pixel takes the newly computed frame's value
// only on its own turn, once every quarter of a second; the pixels of each
// 8 x 8 block take theirs at 64 evenly spread moments, so the shape
// still flows on every frame while no pixel changes more than four times a
// second. Copies into `shown` the pixels of `frame` whose turn falls after
// fromMs and no later than toMs (milliseconds since the flight began).
void takeCalmTurns(Uint8* shown, const Uint8* frame, Uint32 fromMs, Uint32 toMs);
// One frame of the dot curve, a being its vertical and b its horizontal
// frequency, drawn in colour on black and shown; advances the drift.
void drawLissajous(double a, double b, int colour);

}  // namespace julia
