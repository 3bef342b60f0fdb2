// glimmerhorn-frame-hashes: runs the show on simulated time and prints one
// line per presented frame. Built natively and for WebAssembly.
//   glimmerhorn-frame-hashes [FPS [ASSET_DIR]]
//     the whole show: the frame's number, its time in milliseconds and a
//     hash of what the display shows (the 64,000 indices and the red,
//     green and blue of the 256 colours), so that the two builds' frames
//     can be compared line by line;
//   glimmerhorn-frame-hashes --scrollers FPS ASSET_DIR START_ORDER SECONDS
//     from START_ORDER for SECONDS: the song's time in milliseconds when the
//     frame shows, and a 32-bit FNV-1a hash of its red, green and blue
//     bytes with the stars' colours (entries 240 to 243) made black. In the
//     starfield the scrollers follow the clock while the stars follow the
//     frame count and the random seed, so the browser tests find which
//     frame a canvas shows, and so its song time, by the scrollers alone;
//     a first line "stars" gives the four star colours for them.
#include <unistd.h>

#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/virtual/virtual_platform.h"
#include "show/shell.h"
#include "sound/song_player.h"

namespace {

constexpr int kFirstStarColour = 240, kStarColours = 4;
const VirtualPlatform* scrollerPlatform = nullptr;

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

bool isStarColour(const CapturedFrame& f, const SDL_Color& c) {
    for (int i = kFirstStarColour; i < kFirstStarColour + kStarColours; ++i)
        if (c.r == f.palette[i].r && c.g == f.palette[i].g && c.b == f.palette[i].b) return true;
    return false;
}

// The song is rendered up to the simulated time, from its start at time 0,
// so the frame's time is the song's.
void printScrollerFrame(const CapturedFrame& f) {
    if (f.number == 0) {
        std::printf("stars");
        for (int i = kFirstStarColour; i < kFirstStarColour + kStarColours; ++i)
            std::printf(" %d,%d,%d", f.palette[i].r, f.palette[i].g, f.palette[i].b);
        std::printf("\n");
    }
    std::array<std::array<Uint8, 3>, 256> shown;
    for (size_t i = 0; i < shown.size(); ++i) {
        const SDL_Color& c = f.palette[i];
        shown[i] = isStarColour(f, c) ? std::array<Uint8, 3>{0, 0, 0} : std::array<Uint8, 3>{c.r, c.g, c.b};
    }
    uint32_t hash = 0x811c9dc5u;
    for (Uint8 index : f.pixels)
        for (Uint8 channel : shown[index]) hash = (hash ^ channel) * 0x01000193u;
    std::printf("%.2f %08x\n", double(f.timeUnits) / double(scrollerPlatform->unitsPerMs()), unsigned(hash));
}

}  // namespace

int main(int argc, char** argv) {
    const bool scrollers = argc > 1 && std::strcmp(argv[1], "--scrollers") == 0;
    if (scrollers && argc != 6) {
        std::fprintf(stderr, "usage: glimmerhorn-frame-hashes --scrollers FPS ASSET_DIR START_ORDER SECONDS\n");
        return 2;
    }
    char** args = argv + (scrollers ? 1 : 0);
    const int argCount = argc - (scrollers ? 1 : 0);
    const int fps = argCount > 1 ? std::atoi(args[1]) : 10;
    if (argCount > 2 && chdir(args[2]) != 0) {
        std::perror(args[2]);
        return 1;
    }
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    // Never freed: the show's exit-time routines may still use it.
    auto* vp = new VirtualPlatform(fps);
    vp->keepFrames = false;
    vp->onFrame = scrollers ? printScrollerFrame : printFrame;
    if (scrollers) {
        scrollerPlatform = vp;
        songplayer::setStartOrder(std::atoi(args[3]));
        vp->queueQuit(Uint32(std::atoi(args[4]) * 1000));
    }
    useVirtualPlatform(vp);
    return showMain();
}
