// The animation loader on a file of any bytes, once as "ani.pal" beside a
// good "ani.dat" and once as "ani.dat" beside a good "ani.pal": it takes a
// file only at its exact size and otherwise names it in the error.
#include <SDL.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "scenes/greetings.h"
#include "scenes/greetings_internal.h"

namespace {

using namespace greetings;

constexpr size_t kAnimationBytes = size_t(kAnimFrameCount) * kAnimFrameBytes;
constexpr size_t kPaletteBytes = 768;

// Two folders, so that the good files are written only once: in the first
// the palette comes from the input, in the second the animation.
char base[] = "/tmp/animation-fuzz-XXXXXX";
std::string inputPalette, inputAnimation;

void writeFile(const std::string& path, const uint8_t* data, size_t size) {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f || (size && std::fwrite(data, size, 1, f) != 1) || std::fclose(f) != 0) std::abort();
}

void check(const std::string& folder, const char* name, size_t size, size_t expected) {
    if (chdir(folder.c_str()) != 0) std::abort();
    int result = loadAnimation();
    if ((result == 0) != (size == expected)) std::abort();
    if (result != 0 && std::strstr(SDL_GetError(), name) == nullptr) std::abort();
    releasePlayani();
}

void removeFolders() {
    std::string command = std::string("rm -rf '") + base + "'";
    if (std::system(command.c_str()) != 0) std::fprintf(stderr, "cannot remove %s\n", base);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    if (!mkdtemp(base)) std::abort();
    inputPalette = std::string(base) + "/palette";
    inputAnimation = std::string(base) + "/animation";
    if (mkdir(inputPalette.c_str(), 0700) != 0 || mkdir(inputAnimation.c_str(), 0700) != 0) std::abort();
    std::vector<uint8_t> animation(kAnimationBytes, 3), palette(kPaletteBytes, 9);
    writeFile(inputPalette + "/ani.dat", animation.data(), animation.size());
    writeFile(inputAnimation + "/ani.pal", palette.data(), palette.size());
    std::atexit(removeFolders);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    writeFile(inputPalette + "/ani.pal", data, size);
    check(inputPalette, "ani.pal", size, kPaletteBytes);
    writeFile(inputAnimation + "/ani.dat", data, size);
    check(inputAnimation, "ani.dat", size, kAnimationBytes);
    return 0;
}
