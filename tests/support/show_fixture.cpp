/*
 * ShowTest brings up SDL on the dummy drivers with a 320 x 200, 8-bit display. It hands the
 * display to the virtual platform vp and points Screen at the surface vp returns; TearDown
 * detaches both before SDL_Quit. The helpers build and save paletted pictures, make scratch
 * directories that serve as the working directory for their lifetime, dump captured frames as PPM,
 * and run a body in a forked child while collecting its output and release trace.
 */
#include "support/show_fixture.h"

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "ground/release_trace.h"
#include "ground/screen.h"

void ShowTest::SetUp() {
    // Overwrite is 1, so the dummy drivers replace any driver the caller chose.
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0) << SDL_GetError();
    SDL_Surface* display = SDL_SetVideoMode(320, 200, 8, SDL_FULLSCREEN);
    ASSERT_NE(display, nullptr) << SDL_GetError();
    useVirtualPlatform(&vp);
    Screen = vp.attachDisplay(display);
    // The pixel helpers below index y * 320, which is only right with an unpadded pitch.
    ASSERT_EQ(Screen->pitch, 320);
}

void ShowTest::TearDown() {
    useVirtualPlatform(nullptr);
    Screen = nullptr;
    SDL_Quit();
}

std::vector<Uint8> ShowTest::screenPixels() const {
    const Uint8* p = static_cast<const Uint8*>(Screen->pixels);
    // 64000 is 320 x 200, the whole screen.
    return std::vector<Uint8>(p, p + 64000);
}

Uint8 ShowTest::screenPixel(int x, int y) const { return static_cast<const Uint8*>(Screen->pixels)[y * 320 + x]; }

SDL_Color ShowTest::screenColour(int index) const { return Screen->format->palette->colors[index]; }

SDL_Color distinctColour(int i) { return SDL_Color{Uint8(i), Uint8(255 - i), Uint8(i / 2), 0}; }

SDL_Surface* makePicture(int w, int h, const std::function<Uint8(int, int)>& pixel,
                         const std::function<SDL_Color(int)>& colour) {
    SDL_Surface* s = SDL_CreateRGBSurface(SDL_SWSURFACE, w, h, 8, 0, 0, 0, 0);
    if (!s) return nullptr;
    SDL_Color colours[256];
    for (int i = 0; i < 256; ++i) colours[i] = colour(i);
    // The palette is set before the pixels are written, so a saved picture carries both.
    SDL_SetColors(s, colours, 0, 256);
    SDL_LockSurface(s);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) static_cast<Uint8*>(s->pixels)[y * s->pitch + x] = pixel(x, y);
    SDL_UnlockSurface(s);
    return s;
}

bool savePicture(const std::string& path, int w, int h, const std::function<Uint8(int, int)>& pixel,
                 const std::function<SDL_Color(int)>& colour) {
    SDL_Surface* s = makePicture(w, h, pixel, colour);
    if (!s) return false;
    bool ok = SDL_SaveBMP(s, path.c_str()) == 0;
    SDL_FreeSurface(s);
    return ok;
}

ScratchDir::ScratchDir() {
    char cwd[4096];
    // Falls back to "." when the current directory cannot be read.
    previous_ = getcwd(cwd, sizeof cwd) ? cwd : ".";
    char name[] = "/tmp/glimmerhorn-test-XXXXXX";
    path_ = mkdtemp(name);
    if (chdir(path_.c_str()) != 0) ADD_FAILURE() << "cannot enter " << path_;
}

// Leaves the directory before removing it, so the process never sits in a deleted directory.
ScratchDir::~ScratchDir() {
    if (chdir(previous_.c_str()) != 0) ADD_FAILURE() << "cannot return to " << previous_;
    removeTree(path_);
}

void ScratchDir::write(const std::string& name, const std::vector<Uint8>& bytes) const {
    std::ofstream f(file(name), std::ios::binary);
    f.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

bool saveFramePpm(const CapturedFrame& frame, const std::string& path) {
    std::ofstream f(path, std::ios::binary);
    // A binary PPM header. Each index is looked up in the frame's own palette, so the picture
    // shows the colours that frame had.
    f << "P6\n320 200\n255\n";
    for (Uint8 index : frame.pixels) {
        const SDL_Color& c = frame.palette[index];
        f.put(char(c.r)).put(char(c.g)).put(char(c.b));
    }
    return bool(f);
}


ChildResult runChild(const std::function<void()>& body) {
    char dir[] = "/tmp/glimmerhorn-child-XXXXXX";
    std::string base = mkdtemp(dir);
    std::string outPath = base + "/out", errPath = base + "/err", tracePath = base + "/trace";
    // Flushes every stream before the fork, so output still buffered is not written twice, once by
    // each process.
    std::fflush(nullptr);
    pid_t pid = fork();
    if (pid == 0) {
        std::FILE* out = std::freopen(outPath.c_str(), "w", stdout);
        std::FILE* err = std::freopen(errPath.c_str(), "w", stderr);
        std::FILE* trace = std::fopen(tracePath.c_str(), "w");
        // Exit code 99 marks a child that could not redirect its output.
        if (!out || !err || !trace) _exit(99);
        setReleaseTraceFd(fileno(trace));
        body();
        // std::exit, not _exit, so the child's exit handlers and stream flushing run; what runs at
        // exit reaches the files and the trace.
        std::exit(0);
    }
    ChildResult r;
    int status = 0;
    waitpid(pid, &status, 0);
    if (WIFEXITED(status)) r.exitStatus = WEXITSTATUS(status);
    r.out = slurp(outPath);
    r.err = slurp(errPath);
    std::istringstream trace(slurp(tracePath));
    // Each line of the trace becomes one entry, in the order it was written.
    for (std::string line; std::getline(trace, line);) r.released.push_back(line);
    removeTree(base);
    return r;
}
