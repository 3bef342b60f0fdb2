/*
 * Checks BMP pictures in two passes around SDL's loader. headerFits reads the first 54 bytes of
 * the stream, rewinds, and refuses depths above 8, sides outside 1 to kMaxPictureSide, and colour
 * tables the file has no room for. SDL_LoadBMP_RW then decodes the picture, and pictureFits checks
 * the surface against a scene's PictureNeeds. readPicture chains the three and owns the stream;
 * loadPicture opens a file for it. Each refusal after a stream opens sets an SDL error that begins
 * with the name.
 */
#include "ground/picture_file.h"

#include <string>

#include "ground/screen.h"

namespace {

constexpr size_t kFileHeaderBytes = 14;
// 14 bytes of file header plus a 40-byte info header, the most any check below reads.
constexpr size_t kHeaderBytesRead = kFileHeaderBytes + 40;

// Little-endian reads: for example, the bytes 0x40 0x01 give 320.
Uint32 le16(const Uint8* p) { return Uint32(p[0]) | Uint32(p[1]) << 8; }
Uint32 le32(const Uint8* p) { return le16(p) | le16(p + 2) << 16; }

// What the file says before SDL reads it: the depth, the colour table and the
// size, so that a picture SDL would fill with colours from its pixel data, or
// one whose header asks for gigabytes, never reaches the loader.
bool headerFits(SDL_RWops* stream, const char* name) {
    Uint8 h[kHeaderBytesRead] = {};
    // The start is remembered so the loader begins where the caller left the stream; the seek to
    // the end gives the stream's length for the table check.
    int start = SDL_RWtell(stream);
    int got = SDL_RWread(stream, h, 1, sizeof h);
    int end = SDL_RWseek(stream, 0, RW_SEEK_END);
    // If the seek back fails, the loader would start at the wrong place, so the picture is
    // refused.
    if (start < 0 || SDL_RWseek(stream, start, RW_SEEK_SET) != start)
        return SDL_SetError("%s: cannot read it twice", name), false;
    if (got < 0) got = 0;
    // A file too short for its file header or without "BM" is left to SDL, and readPicture puts
    // the name in front of SDL's own error.
    if (size_t(got) < kFileHeaderBytes + 4 || h[0] != 'B' || h[1] != 'M') return true;  // SDL says what is wrong

    Uint32 infoBytes = le32(h + 14), pixelOffset = le32(h + 10);
    // A 12-byte core header has 16-bit sides and three-byte colours; any other header under 40
    // bytes is refused.
    bool core = infoBytes == 12;
    if (!core && infoBytes < 40) return SDL_SetError("%s: unknown header of %u bytes", name, unsigned(infoBytes)), false;
    if (size_t(got) < kFileHeaderBytes + (core ? 12 : 40)) return SDL_SetError("%s: cut short in its header", name), false;
    // The core header has its height at offset 20 as 16 bits; the 40-byte header has a signed
    // 32-bit height at 22. A negative height marks top-down rows, so only its size is checked: -2
    // becomes 2.
    long width = core ? long(le16(h + 18)) : long(Sint32(le32(h + 18)));
    long height = core ? long(le16(h + 20)) : long(Sint32(le32(h + 22)));
    if (height < 0) height = -height;
    Uint32 depth = le16(h + (core ? 24 : 28));
    // The declared colour count at offset 46; zero means the full table for the depth.
    Uint32 declared = core ? 0 : le32(h + 46);

    if (depth > 8)
        return SDL_SetError("%s: %u bits per pixel; the show draws 8-bit pictures with a colour table", name,
                            unsigned(depth)),
               false;
    if (width < 1 || height < 1 || width > kMaxPictureSide || height > kMaxPictureSide)
        return SDL_SetError("%s: %ld x %ld pixels; a picture has 1 to %d a side", name, width, height, kMaxPictureSide),
               false;
    if (depth == 1 || depth == 4 || depth == 8) {
        // Example: depth 4 with none declared gives 16 colours, so the table ends at 14 + 40 + 16
        // * 4 = 118; a pixel offset below 118, or a stream shorter than 118 bytes, is refused.
        Uint32 colours = 1u << depth;
        if (declared != 0 && declared < colours) colours = declared;
        Uint64 tableEnd = kFileHeaderBytes + Uint64(infoBytes) + Uint64(colours) * (core ? 3 : 4);
        // A pixel offset of 0 skips the offset test, and end >= start skips the length test when
        // the seek to the end failed with -1.
        if ((pixelOffset != 0 && pixelOffset < tableEnd) || (end >= start && Uint64(end - start) < tableEnd))
            return SDL_SetError("%s: no colour table for its %u colours", name, unsigned(colours)), false;
    }
    return true;
}

// Examples: (320, 320) gives "320", (304, 4096) gives "304 or more", and (1, 200) gives "1 to
// 200".
std::string sideText(int least, int most) {
    if (least == most) return std::to_string(least);
    if (most >= kMaxPictureSide) return std::to_string(least) + " or more";
    return std::to_string(least) + " to " + std::to_string(most);
}

}  // namespace

bool pictureFits(const SDL_Surface* picture, const char* name, const PictureNeeds& needs) {
    const SDL_PixelFormat* format = picture->format;
    // The header check cannot settle everything, so the decoded surface is checked again: it must
    // still have 8 bits and a palette.
    if (format->BitsPerPixel != 8 || !format->palette)
        return SDL_SetError("%s: %d bits per pixel%s; the show draws 8-bit pictures with a colour table", name,
                            format->BitsPerPixel, format->palette ? "" : " without a palette"),
               false;
    // Scenes with allColours read entries up to 255, so a shorter table is refused even when the
    // header declared it.
    if (needs.allColours && format->palette->ncolors < 256)
        return SDL_SetError("%s: %d colour%s; its scene reads all 256", name, format->palette->ncolors,
                            format->palette->ncolors == 1 ? "" : "s"),
               false;
    if (picture->w < needs.minWidth || picture->w > needs.maxWidth || picture->h < needs.minHeight ||
        picture->h > needs.maxHeight)
        return SDL_SetError("%s: %d x %d pixels; its scene reads %s wide and %s high", name, picture->w, picture->h,
                            sideText(needs.minWidth, needs.maxWidth).c_str(),
                            sideText(needs.minHeight, needs.maxHeight).c_str()),
               false;
    return true;
}

SDL_Surface* readPicture(SDL_RWops* stream, const char* name, const PictureNeeds& needs) {
    if (!stream) return nullptr;
    if (!headerFits(stream, name)) {
        SDL_RWclose(stream);
        return nullptr;
    }
    // With freesrc set to 1, SDL closes the stream whether or not decoding succeeds, so the stream
    // is not closed again here.
    SDL_Surface* picture = SDL_LoadBMP_RW(stream, 1);
    if (!picture) {
        // The cause is copied first, because SDL_SetError writes to the same buffer SDL_GetError
        // returns.
        std::string cause = SDL_GetError();
        SDL_SetError("%s: %s", name, cause.c_str());
        return nullptr;
    }
    if (pictureFits(picture, name, needs)) return picture;
    // The caller gets null, so the surface is freed here; pictureFits has already set the error.
    SDL_FreeSurface(picture);
    return nullptr;
}

SDL_Surface* loadPicture(const char* fileName, const PictureNeeds& needs) {
    return readPicture(SDL_RWFromFile(fileName, "rb"), fileName, needs);
}

SDL_Surface* loadPicture(const char* fileName) { return loadPicture(fileName, kAnyPicture); }
