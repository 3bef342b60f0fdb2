// Writes the show's pictures, font, animation and duck frames, and a review
// sheet of all of them in review/.
#include "assetgen/pictures.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>

#include "assetgen/artwork.h"
#include "assetgen/contact_sheet.h"

namespace {

// Several small pictures side by side on one sheet cell, on the first one's background.
Canvas tile(const std::vector<Indexed>& pictures, int perRow, int first, int count) {
    const Indexed& p0 = pictures[first];
    // The background is entry 255 of the first picture's palette.
    Canvas c(320, 200, from8(p0.pal[255]));
    for (int i = 0; i < count; ++i) {
        const Indexed& p = pictures[first + i];
        Canvas pc = toCanvas(p);
        // Each cell is offset by that picture's size plus a 10 px gap, starting 4 px in; pixels
        // past the canvas edge are dropped.
        int ox = 4 + (i % perRow) * (p.w + 10), oy = 4 + (i / perRow) * (p.h + 10);
        for (int y = 0; y < p.h; ++y)
            for (int x = 0; x < p.w; ++x)
                if (ox + x < c.w && oy + y < c.h) c.at(ox + x, oy + y) = pc.at(x, y);
    }
    return c;
}

// The second picture of the pair as the noise scene first shows it: indices as greys.
Canvas asNoiseGrey(const Indexed& p) {
    Canvas c(p.w, p.h);
    // Red is scaled by 240/255, so index 255 gives (240, 255, 255), a grey with a slight cyan
    // tint.
    for (size_t i = 0; i < p.px.size(); ++i) c.px[i] = rgb8(p.px[i] * 240 / 255, p.px[i], p.px[i]);
    return c;
}

}  // namespace

bool writePictures(const std::string& dir) {
    std::error_code error;
    // The error is ignored here; if the folder is missing, the sheet write fails and makes the
    // result false.
    std::filesystem::create_directories(dir + "/review", error);
    bool ok = true;
    ContactSheet sheet;
    auto put = [&](const std::string& name, const Indexed& picture) {
        // The write comes before && ok, so every file is still attempted after an earlier failure.
        ok = writeBmp8(dir + "/" + name, picture) && ok;
        sheet.add(picture);
    };
    char name[32];

    put("font.bmp", makeFont());
    put("endansi.bmp", makeEndScreen());
    put("introdiv.bmp", makeDivider());
    put("ship.bmp", makeShip());
    std::vector<Indexed> logos = makeLogos();
    for (size_t i = 0; i < logos.size(); ++i) {
        std::snprintf(name, sizeof name, "vex%05zu.bmp", i);
        put(name, logos[i]);
    }
    std::vector<Indexed> crew = makeCrew();
    // The first crew picture becomes dobix.bmp, and the rest are numbered from oln00000.bmp.
    put("dobix.bmp", crew[0]);
    for (size_t i = 1; i < crew.size(); ++i) {
        std::snprintf(name, sizeof name, "oln%05zu.bmp", i - 1);
        put(name, crew[i]);
    }

    Animation ani = makeAnimation();
    ok = writeBytes(dir + "/ani.dat", ani.frames) && ok;
    std::vector<uint8_t> pal;
    // The palette file holds every component of each entry, entry after entry.
    for (const Colour8& c : ani.pal) pal.insert(pal.end(), c.begin(), c.end());
    ok = writeBytes(dir + "/ani.pal", pal) && ok;
    for (int f : {0, 7, 14}) {
        Indexed frame(320, 200);
        frame.pal = ani.pal;
        // Each frame is 64000 bytes, one byte per pixel of 320x200, so frame f starts at f·64000.
        std::copy_n(ani.frames.begin() + f * 64000, 64000, frame.px.begin());
        sheet.add(frame);
    }

    std::vector<Indexed> duck = makeDuck();
    for (size_t i = 0; i < duck.size(); ++i) {
        // Hexadecimal suffixes: duck0.bmp, duck1.bmp and so on. These frames skip put(), so the
        // sheet shows them only as the two tiles below, frames 0–7 and 8–15.
        std::snprintf(name, sizeof name, "duck%zx.bmp", i);
        ok = writeBmp8(dir + "/" + name, duck[i]) && ok;
    }
    sheet.add(tile(duck, 4, 0, 8));
    sheet.add(tile(duck, 4, 8, 8));

    put("rem.bmp", makeLandscape());
    Indexed hall = makeHall();
    put("vuzirev.bmp", hall);
    // The hall appears twice on the sheet: once in colour and once as the grey indices.
    sheet.add(asNoiseGrey(hall));
    put("pelmo.bmp", makeFractal());

    ok = sheet.write(dir + "/review/contact-sheet.png") && ok;
    return ok;
}
