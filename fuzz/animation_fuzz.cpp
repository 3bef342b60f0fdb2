// The animation loader on a file of any bytes, once as "ani.pal" beside a
// good "ani.dat" and once as "ani.dat" beside a good "ani.pal": it takes a
// file only at its exact size and otherwise names it in the error.
#include <SDL.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "scenes/greetings.h"

namespace {

constexpr size_t kAnimationBytes = size_t(kAnimFrameCount) * kAnimFrameBytes;
constexpr size_t kPaletteBytes = 768;

void writeFile(const char* name, const uint8_t* data, size_t size) {
    std::FILE* f = std::fopen(name, "wb");
    if (!f || (size && std::fwrite(data, size, 1, f) != 1) || std::fclose(f) != 0) std::abort();
}

void check(const char* name, size_t size, size_t expected) {
    int result = loadAnimation();
    if ((result == 0) != (size == expected)) std::abort();
    if (result != 0 && std::strstr(SDL_GetError(), name) == nullptr) std::abort();
    releasePlayani();
}

const std::vector<uint8_t> goodAnimation(kAnimationBytes, 3), goodPalette(kPaletteBytes, 9);

char folder[] = "/tmp/animation-fuzz-XXXXXX";

void removeFolder() {
    unlink("ani.dat");
    unlink("ani.pal");
    rmdir(folder);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    if (!mkdtemp(folder) || chdir(folder) != 0) std::abort();
    std::atexit(removeFolder);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    writeFile("ani.dat", goodAnimation.data(), goodAnimation.size());
    writeFile("ani.pal", data, size);
    check("ani.pal", size, kPaletteBytes);
    writeFile("ani.pal", goodPalette.data(), goodPalette.size());
    writeFile("ani.dat", data, size);
    check("ani.dat", size, kAnimationBytes);
    return 0;
}
