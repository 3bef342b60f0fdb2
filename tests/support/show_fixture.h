// Shared test support: the screen on SDL's dummy driver with a virtual
// platform, small pictures written on the fly, a scratch working directory
// and a child process for runs that end in exit().
#pragma once
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/virtual/virtual_platform.h"
#include "support/files.h"

// Opens the 320x200x8 display, makes it the Screen and runs the show's code
// on a virtual platform (70 frames per second unless a test says otherwise).
class ShowTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
    // The Screen's pixel memory as it is now (not what is displayed).
    std::vector<Uint8> screenPixels() const;
    Uint8 screenPixel(int x, int y) const;
    SDL_Color screenColour(int index) const;
    VirtualPlatform vp{70};
};

// An 8-bit picture with a 256-entry palette; colour(i) gives entry i and
// pixel(x, y) the index at (x, y).
SDL_Surface* makePicture(int w, int h, const std::function<Uint8(int x, int y)>& pixel,
                         const std::function<SDL_Color(int i)>& colour);
bool savePicture(const std::string& path, int w, int h, const std::function<Uint8(int x, int y)>& pixel,
                 const std::function<SDL_Color(int i)>& colour);
// A palette entry that tells index i apart from every other: (i, 255 - i, i / 2).
SDL_Color distinctColour(int i);

// A fresh directory that is the working directory while the object lives.
class ScratchDir {
public:
    ScratchDir();
    ~ScratchDir();
    const std::string& path() const { return path_; }
    std::string file(const std::string& name) const { return path_ + "/" + name; }
    void write(const std::string& name, const std::vector<Uint8>& bytes) const;

private:
    std::string path_, previous_;
};

// Writes a captured frame as a colour PPM picture (for looking at frames:
// `convert frame.ppm frame.png`).
bool saveFramePpm(const CapturedFrame& frame, const std::string& path);

// Runs body in a forked child with its standard streams captured and the
// release trace recorded; a body that returns exits with status 0.
struct ChildResult {
    int exitStatus = -1;  // -1 when the child did not exit normally
    std::string out, err;
    std::vector<std::string> released;  // the release routines, in the order they ran
};
ChildResult runChild(const std::function<void()>& body);
