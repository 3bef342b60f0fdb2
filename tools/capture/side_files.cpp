/*
 * Writes the capture's side outputs: a paletted PNG per frame through libpng, and a WAV file. open
 * writes the WAV's 44-byte header as zeros, write appends little-endian samples, and close
 * rewrites the header with the real sizes. A WavFile must be used in the order open, any writes,
 * then close. frames_ counts stereo frames so that close can size the data chunk.
 */
#include "capture/side_files.h"

#include <png.h>

#include <cstring>

#include <vector>

#include "ground/screen.h"

namespace capture {

namespace {
constexpr int kWidth = kScreenWidth, kHeight = kScreenHeight;
constexpr uint32_t kSampleRate = 44100;

// Little-endian, as the RIFF format requires.
void put16(uint8_t* p, uint16_t v) {
    p[0] = uint8_t(v);
    p[1] = uint8_t(v >> 8);
}
void put32(uint8_t* p, uint32_t v) {
    put16(p, uint16_t(v));
    put16(p + 2, uint16_t(v >> 16));
}
}  // namespace

bool writeFramePng(const std::string& path, const Uint8* pixels, const SDL_Color* palette) {
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) return false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    // libpng jumps back here on any error; the structs are freed and the file closed before
    // returning false.
    if (!info || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        std::fclose(file);
        return false;
    }
    png_init_io(png, file);
    // Level 1 favours speed over size.
    png_set_compression_level(png, 1);
    png_set_IHDR(png, info, kWidth, kHeight, 8, PNG_COLOR_TYPE_PALETTE, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    // All 256 entries are written, whether or not the picture uses them.
    png_color colours[256];
    for (int i = 0; i < 256; ++i) colours[i] = png_color{palette[i].r, palette[i].g, palette[i].b};
    png_set_PLTE(png, info, colours, 256);
    png_write_info(png, info);
    // png_write_row takes a non-const pointer; each row is 320 indices.
    for (int y = 0; y < kHeight; ++y) png_write_row(png, const_cast<png_bytep>(pixels + y * kWidth));
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    // fclose's result counts, since buffered bytes can fail to flush.
    return std::fclose(file) == 0;
}

bool WavFile::open(const std::string& path) {
    file_ = std::fopen(path.c_str(), "wb");
    if (!file_) return false;
    // A zero placeholder that reserves room for the header close writes.
    uint8_t header[44] = {};
    return std::fwrite(header, 1, sizeof header, file_) == sizeof header;
}

bool WavFile::write(const int16_t* samples, size_t frames) {
    std::vector<uint8_t> bytes(frames * 4);
    // Each stereo frame is two 16-bit samples, four bytes.
    for (size_t i = 0; i < frames * 2; ++i) put16(&bytes[2 * i], uint16_t(samples[i]));
    frames_ += frames;
    return std::fwrite(bytes.data(), 1, bytes.size(), file_) == bytes.size();
}

bool WavFile::close() {
    // For example, 44100 frames give 176400 data bytes.
    const uint32_t dataBytes = uint32_t(frames_ * 4);
    uint8_t header[44];
    std::memcpy(header, "RIFF\0\0\0\0WAVEfmt ", 16);
    // The RIFF size is the file length less its first 8 bytes: 36 header bytes after them plus the
    // data.
    put32(header + 4, 36 + dataBytes);
    put32(header + 16, 16);
    put16(header + 20, 1);  // PCM
    put16(header + 22, 2);
    put32(header + 24, kSampleRate);
    // A byte rate of 44100 × 4 and a block of 4 bytes per stereo frame.
    put32(header + 28, kSampleRate * 4);
    put16(header + 32, 4);
    put16(header + 34, 16);
    std::memcpy(header + 36, "data", 4);
    put32(header + 40, dataBytes);
    bool ok = std::fseek(file_, 0, SEEK_SET) == 0 && std::fwrite(header, 1, sizeof header, file_) == sizeof header;
    // The file is closed even when seeking or writing the header failed.
    ok = std::fclose(file_) == 0 && ok;
    file_ = nullptr;
    return ok;
}

}  // namespace capture
