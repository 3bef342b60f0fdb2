// Turning colour canvases into 8-bit pictures: palettes made of ramps or
// chosen from the picture itself, and error-diffusion or ordered mapping.
#pragma once
#include <vector>

#include "assetgen/image.h"

using EntrySet = std::array<bool, 256>;
EntrySet entries(int first, int last);  // first..last inclusive
EntrySet allEntriesBut(std::initializer_list<int> excluded);

// Entries first..last get a smooth ramp through the given colour stops.
void ramp(Palette& pal, int first, int last, const std::vector<Rgb>& stops);

// Fills the entries of `into` with colours chosen by median cut from the
// pixels of the canvases (pixels whose mask is false are left out), darkest
// entry first.
void adaptivePalette(Palette& pal, const EntrySet& into, const std::vector<const Canvas*>& from,
                     const std::vector<bool>* mask = nullptr);

enum class Dither { None, Diffuse, Ordered };
// Maps every pixel to the nearest allowed palette entry.
Indexed quantize(const Canvas& canvas, const Palette& pal, const EntrySet& allowed, Dither dither,
                 double strength = 1.0);
