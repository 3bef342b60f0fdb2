// A capture's frame pictures, in the order and with the scenes of its log.
#include <png.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <vector>

#include "flash_meter/frame_sources.h"

namespace flash {

namespace {

constexpr int kWidth = 320, kHeight = 200;

// One log line holds a frame number, its milliseconds, the song's order and row, and a scene word.
struct LogLine {
    unsigned long long frame = 0, ms = 0;
    int order = 0, row = 0;
    std::string scene;
};

bool parseLine(const std::string& text, LogLine& line) {
    std::istringstream in(text);
    // A line with fewer than five fields fails, and the scene must be a single word without
    // spaces.
    return bool(in >> line.frame >> line.ms >> line.order >> line.row >> line.scene);
}

bool readPicture(const std::string& path, std::vector<Uint8>& indices, SDL_Color palette[256], std::string& error) {
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (!file) return error = "cannot read " + path, false;
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    // On any libpng error in the calls below, libpng jumps back here, and the file and structures
    // are released.
    if (!info || setjmp(png_jmpbuf(png))) {
        png_destroy_read_struct(&png, &info, nullptr);
        std::fclose(file);
        return error = path + " is not a readable PNG", false;
    }
    png_init_io(png, file);
    png_read_info(png, info);
    png_colorp colours = nullptr;
    int count = 0;
    const bool fits = png_get_image_width(png, info) == kWidth && png_get_image_height(png, info) == kHeight &&
                      png_get_bit_depth(png, info) == 8 && png_get_color_type(png, info) == PNG_COLOR_TYPE_PALETTE &&
                      png_get_PLTE(png, info, &colours, &count) != 0;
    if (fits) {
        // Palette entries past the picture's own colour count are set to black.
        for (int i = 0; i < 256; ++i)
            palette[i] = i < count ? SDL_Color{colours[i].red, colours[i].green, colours[i].blue, 0} : SDL_Color{0, 0, 0, 0};
        // An 8-bit paletted row is one byte per pixel, so each row is read straight into the
        // caller's 320 x 200 index buffer.
        for (int y = 0; y < kHeight; ++y) png_read_row(png, indices.data() + y * kWidth, nullptr);
    }
    png_destroy_read_struct(&png, &info, nullptr);
    std::fclose(file);
    if (!fits) return error = path + " is not a 320x200 8-bit paletted picture", false;
    // A colour index past the picture's own colours would be black.
    for (Uint8& index : indices)
        if (index >= count) index = 0;
    return true;
}

}  // namespace

// Only the last parsed line counts. For example, frame 700 at 10000 ms gives 700 x 1000 / 10000 =
// 70 fps.
int captureLogFps(const std::string& log) {
    std::ifstream in(log);
    std::string text;
    LogLine line, last;
    bool any = false;
    while (std::getline(in, text))
        if (parseLine(text, line)) last = line, any = true;
    // Under half a second of log, the rounding of ms would make the rate too uncertain.
    if (!any || last.ms < 500) return 0;
    // ms is the frame's time rounded down: frame x 1000 / fps.
    return int(std::lround(double(last.frame) * 1000.0 / double(last.ms)));
}

bool readCapture(const std::string& folder, const std::string& log, const FrameSink& sink, std::string& error) {
    std::ifstream in(log);
    if (!in) return error = "cannot read " + log, false;
    // The index buffer and the palette are reused for every frame, so a sink that keeps a frame
    // must copy it.
    std::vector<Uint8> indices(kWidth * kHeight);
    SDL_Color palette[256];
    std::string text;
    int lineNumber = 0;
    while (std::getline(in, text)) {
        ++lineNumber;
        LogLine line;
        if (!parseLine(text, line)) return error = log + " line " + std::to_string(lineNumber) + " is not a frame line", false;
        char name[32];
        // Frame 42 becomes "/frame000042.png".
        std::snprintf(name, sizeof name, "/frame%06llu.png", line.frame);
        if (!readPicture(folder + name, indices, palette, error)) return false;
        // The scene "-" marks frames before any scene ran, and showMain marks frames of the end
        // picture.
        const std::string scene = line.scene == "showMain" ? "end-picture" : line.scene == "-" ? "start-up" : line.scene;
        sink(indices.data(), palette, scene);
    }
    return true;
}

}  // namespace flash
