// glimmerhorn-frame-hashes: runs the whole show on simulated time and
// prints one line per presented frame: its number, its time in
// milliseconds and a hash of what the display shows (the 64,000 indices and
// the red, green and blue of the 256 colours). Built natively and for
// WebAssembly, so that the two builds' frames can be compared line by line.
//   glimmerhorn-frame-hashes [FPS [ASSET_DIR]]
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "platform/virtual/virtual_platform.h"
#include "show/shell.h"

namespace {

uint64_t fnv1a(uint64_t hash, const Uint8* bytes, size_t count) {
    for (size_t i = 0; i < count; ++i) hash = (hash ^ bytes[i]) * 0x100000001b3ull;
    return hash;
}

void printFrame(const CapturedFrame& f) {
    uint64_t hash = fnv1a(0xcbf29ce484222325ull, f.pixels.data(), f.pixels.size());
    for (const SDL_Color& c : f.palette) {
        const Uint8 rgb[3] = {c.r, c.g, c.b};
        hash = fnv1a(hash, rgb, 3);
    }
    std::printf("%llu %u %016llx\n", (unsigned long long)f.number, unsigned(f.ms), (unsigned long long)hash);
}

}  // namespace

int main(int argc, char** argv) {
    const int fps = argc > 1 ? std::atoi(argv[1]) : 10;
    if (argc > 2 && chdir(argv[2]) != 0) {
        std::perror(argv[2]);
        return 1;
    }
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    // Never freed: the show's exit-time routines may still use it.
    auto* vp = new VirtualPlatform(fps);
    vp->keepFrames = false;
    vp->onFrame = printFrame;
    useVirtualPlatform(vp);
    return showMain();
}
