// Writes every asset of the show into one folder: pictures, font,
// animation, duck frames and the song, and the desktop icons into its
// icons/ folder. Same bytes on every run.
#include <cstdio>
#include <string>

#include "assetgen/icon.h"
#include "assetgen/pictures.h"
#include "assetgen/song.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: assetgen OUTPUT_DIR\n");
        return 2;
    }
    const std::string dir = argv[1];
    if (!writePictures(dir)) return 1;
    if (!writeSong(dir)) return 1;
    if (!writeIcons(dir + "/icons")) return 1;
    return 0;
}
