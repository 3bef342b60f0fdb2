// The live program on a real X display: Xvfb with a small window manager,
// the show started at the end picture, and the screen read back from the
// server's frame buffer and compared with the picture scaled by whole
// pixels, full screen and in a window.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "support/files.h"
#include "support/show_fixture.h"

namespace {

constexpr int kScreenW = 1024, kScreenH = 768;
constexpr int kEndOrder = 79;

bool onPath(const std::string& program) {
    return std::system(("command -v " + program + " > /dev/null 2>&1").c_str()) == 0;
}

// A child process, stopped with SIGTERM and reaped when the object goes.
class Child {
public:
    Child(std::vector<std::string> argv, const std::string& display = "", const std::string& folder = "",
          const std::string& log = "/dev/null") {
        pid_ = fork();
        if (pid_ != 0) return;
        if (!display.empty()) {
            setenv("DISPLAY", display.c_str(), 1);
            unsetenv("SDL_VIDEODRIVER");  // the test process runs on the dummy driver
        }
        setenv("SDL_AUDIODRIVER", "dummy", 1);
#ifdef GLIMMERHORN_SANITIZED
        // Under the sanitizers' slow unwinding (scripts/sanitize.sh) Mesa's
        // shader compiler deadlocks registering its code's unwind tables; the
        // renderer that compiles nothing does not. Mesa is unloaded before the
        // leak check, so what it keeps shows without a name that a suppression
        // could match: here the sanitizers look for memory errors only, the
        // rest of the suite and the whole show for leaks too.
        setenv("GALLIUM_DRIVER", "softpipe", 1);
        const char* asan = std::getenv("ASAN_OPTIONS");
        setenv("ASAN_OPTIONS", (std::string(asan ? asan : "") + ":detect_leaks=0").c_str(), 1);
#endif
        if (!folder.empty() && chdir(folder.c_str()) != 0) _exit(127);
        if (!std::freopen(log.c_str(), "w", stdout) || !std::freopen(log.c_str(), "a", stderr)) _exit(127);
        std::vector<char*> args;
        for (std::string& a : argv) args.push_back(a.data());
        args.push_back(nullptr);
        execvp(args[0], args.data());
        _exit(127);
    }
    ~Child() {
        if (!running()) return;
        kill(pid_, SIGTERM);
        waitpid(pid_, nullptr, 0);
    }
    bool running() {
        if (pid_ > 0 && waitpid(pid_, nullptr, WNOHANG) != 0) pid_ = -1;  // ended and reaped
        return pid_ > 0;
    }

private:
    pid_t pid_ = -1;
};

uint32_t bigEndian(const std::vector<uint8_t>& b, size_t at) {
    return uint32_t(b[at]) << 24 | uint32_t(b[at + 1]) << 16 | uint32_t(b[at + 2]) << 8 | b[at + 3];
}

// The screen as 0xRRGGBB values, from the XWD file Xvfb keeps its frame
// buffer in.
struct Screenshot {
    int w = 0, h = 0;
    std::vector<uint32_t> rgb;
    uint32_t at(int x, int y) const { return rgb[size_t(y) * w + x]; }
};

int shiftOf(uint32_t mask) {
    int shift = 0;
    while (mask && !(mask & 1)) mask >>= 1, ++shift;
    return shift;
}

std::optional<Screenshot> readFrameBuffer(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    std::vector<uint8_t> b((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
    if (b.size() < 100) return std::nullopt;
    uint32_t headerSize = bigEndian(b, 0), width = bigEndian(b, 16), height = bigEndian(b, 20),
             byteOrder = bigEndian(b, 28), bitsPerPixel = bigEndian(b, 44), bytesPerLine = bigEndian(b, 48),
             red = bigEndian(b, 56), green = bigEndian(b, 60), blue = bigEndian(b, 64), colours = bigEndian(b, 76);
    size_t data = headerSize + size_t(colours) * 12;
    if (bitsPerPixel != 32 || b.size() < data + size_t(bytesPerLine) * height) return std::nullopt;
    Screenshot s{int(width), int(height), std::vector<uint32_t>(size_t(width) * height)};
    for (uint32_t y = 0; y < height; ++y)
        for (uint32_t x = 0; x < width; ++x) {
            const uint8_t* p = &b[data + size_t(y) * bytesPerLine + x * 4];
            uint32_t v = byteOrder == 0 ? uint32_t(p[0]) | p[1] << 8 | p[2] << 16 | uint32_t(p[3]) << 24
                                        : uint32_t(p[3]) | p[2] << 8 | p[1] << 16 | uint32_t(p[0]) << 24;
            uint32_t r = (v & red) >> shiftOf(red), g = (v & green) >> shiftOf(green), bl = (v & blue) >> shiftOf(blue);
            s.rgb[size_t(y) * width + x] = r << 16 | g << 8 | bl;
        }
    return s;
}

// The picture's colours, 0xRRGGBB per pixel.
struct Picture {
    int w = 0, h = 0;
    std::vector<uint32_t> rgb;
    uint32_t at(int x, int y) const { return rgb[size_t(y) * w + x]; }
};

Picture loadPicture(const std::string& path) {
    Picture p;
    SDL_Surface* s = SDL_LoadBMP(path.c_str());
    if (!s) return p;
    p.w = s->w;
    p.h = s->h;
    for (int y = 0; y < s->h; ++y)
        for (int x = 0; x < s->w; ++x) {
            SDL_Color c = s->format->palette->colors[static_cast<Uint8*>(s->pixels)[y * s->pitch + x]];
            p.rgb.push_back(uint32_t(c.r) << 16 | c.g << 8 | c.b);
        }
    SDL_FreeSurface(s);
    return p;
}

// Whether the picture, each pixel a scale x scale block, lies at (left, top).
bool showsAt(const Screenshot& shot, const Picture& picture, int scale, int left, int top) {
    if (left < 0 || top < 0 || left + picture.w * scale > shot.w || top + picture.h * scale > shot.h) return false;
    for (int y = 0; y < picture.h * scale; ++y)
        for (int x = 0; x < picture.w * scale; ++x)
            if (shot.at(left + x, top + y) != picture.at(x / scale, y / scale)) return false;
    return true;
}

bool blackOutside(const Screenshot& shot, int left, int top, int w, int h) {
    for (int y = 0; y < shot.h; ++y)
        for (int x = 0; x < shot.w; ++x)
            if ((x < left || x >= left + w || y < top || y >= top + h) && shot.at(x, y) != 0) return false;
    return true;
}

// Where the picture shows at the given scale anywhere on the screen.
std::optional<std::pair<int, int>> findPicture(const Screenshot& shot, const Picture& picture, int scale) {
    for (int top = 0; top + picture.h * scale <= shot.h; ++top)
        for (int left = 0; left + picture.w * scale <= shot.w; ++left)
            if (shot.at(left, top) == picture.at(0, 0) && showsAt(shot, picture, scale, left, top))
                return std::make_pair(left, top);
    return std::nullopt;
}

// Where the screen is not black, as a box.
std::string describe(const Screenshot& shot) {
    int left = shot.w, right = -1, top = shot.h, bottom = -1;
    for (int y = 0; y < shot.h; ++y)
        for (int x = 0; x < shot.w; ++x)
            if (shot.at(x, y) != 0) {
                left = std::min(left, x), right = std::max(right, x);
                top = std::min(top, y), bottom = std::max(bottom, y);
            }
    if (right < 0) return "a black screen";
    return "colour from (" + std::to_string(left) + ", " + std::to_string(top) + ") to (" + std::to_string(right) +
           ", " + std::to_string(bottom) + ")";
}

class RealDisplay : public ::testing::Test {
protected:
    void SetUp() override {
        for (const char* program : {"Xvfb", "openbox"})
            if (!onPath(program))
                GTEST_SKIP() << program << " is missing, so the real display is not tested "
                             << "(scripts/setup.sh installs xvfb and openbox)";
        end_ = loadPicture(std::string(ASSET_DIR) + "/endansi.bmp");
        ASSERT_EQ(end_.w, 320);
        int pipeFds[2];
        ASSERT_EQ(pipe(pipeFds), 0);
        server_.emplace(std::vector<std::string>{"Xvfb", "-displayfd", std::to_string(pipeFds[1]), "-screen", "0",
                                                 std::to_string(kScreenW) + "x" + std::to_string(kScreenH) + "x24",
                                                 "-fbdir", dir_.path(), "-nolisten", "tcp", "-br", "-nocursor"});
        close(pipeFds[1]);
        // The server writes the number of the display it took, then a line break.
        std::string number;
        char c;
        while (read(pipeFds[0], &c, 1) == 1 && c != '\n') number += c;
        close(pipeFds[0]);
        ASSERT_FALSE(number.empty()) << "Xvfb did not start";
        display_ = ":" + number;
        // Openbox runs its start-up command once it manages the screen; a
        // full-screen window asked for before then stays in a corner.
        const std::string ready = dir_.file("manager-ready");
        manager_.emplace(std::vector<std::string>{"openbox", "--sm-disable", "--startup", "touch " + ready}, display_,
                         "", dir_.file("manager.log"));
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (access(ready.c_str(), F_OK) != 0 && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        ASSERT_EQ(access(ready.c_str(), F_OK), 0)
            << "openbox did not start on " << display_ << ": " << slurp(dir_.file("manager.log"));
    }

    // Runs the show at its end picture until the screen shows the picture
    // the way `check` wants it; false after 40 s.
    template <typename Check>
    bool showUntil(std::vector<std::string> args, Check check, std::string& seen) {
        const std::string program = std::string(ASSET_DIR) + "/glimmerhorn";
        args.insert(args.begin(), {program, "--start-order", std::to_string(kEndOrder)});
        Child show(args, display_, ASSET_DIR, dir_.file("show.log"));
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(40);
        while (std::chrono::steady_clock::now() < deadline) {
            std::this_thread::sleep_for(std::chrono::milliseconds(250));
            std::optional<Screenshot> shot = readFrameBuffer(dir_.file("Xvfb_screen0"));
            if (!shot) continue;
            if (check(*shot)) return true;
            if (std::string d = describe(*shot); d != "a black screen" || seen.empty()) seen = d;
            if (!show.running()) break;
        }
        seen += "; the show wrote: " + slurp(dir_.file("show.log"));
        return false;
    }

    ScratchDir dir_;
    Picture end_;
    std::string display_;
    std::optional<Child> server_, manager_;
};

TEST_F(RealDisplay, FullScreenFillsTheScreenByWholePixelsLetterboxed) {
    // 1024x768 takes the picture three times: 960x600 in the middle.
    const int scale = 3, left = (kScreenW - 320 * scale) / 2, top = (kScreenH - 200 * scale) / 2;
    std::string seen;
    EXPECT_TRUE(showUntil({}, [&](const Screenshot& shot) {
        return showsAt(shot, end_, scale, left, top) && blackOutside(shot, left, top, 320 * scale, 200 * scale);
    }, seen)) << "the end picture never filled the screen at x3, black around it: " << seen;
}

TEST_F(RealDisplay, WindowShowsThePictureByWholePixels) {
    // The largest whole scale whose window fits 90 % of 1024x768 is 2.
    std::string seen;
    EXPECT_TRUE(showUntil({"--window"}, [&](const Screenshot& shot) {
        return findPicture(shot, end_, 2).has_value() && !showsAt(shot, end_, 3, 32, 84);
    }, seen)) << "the end picture never showed at x2 in a window: " << seen;
}

// With --stats the show measures the real display before it starts, and a
// quit signal still prints the refresh and a line for the end picture.
TEST_F(RealDisplay, StatsAtAQuitNameTheRefreshAndTheEndPicture) {
    const int scale = 3, left = (kScreenW - 320 * scale) / 2, top = (kScreenH - 200 * scale) / 2;
    std::string seen;
    ASSERT_TRUE(showUntil({"--stats"}, [&](const Screenshot& shot) { return showsAt(shot, end_, scale, left, top); },
                          seen))
        << "the end picture never showed: " << seen;
    const std::string log = slurp(dir_.file("show.log"));
    EXPECT_NE(log.find("display refresh "), std::string::npos) << log;
    EXPECT_NE(log.find("\nend picture "), std::string::npos) << log;
}

}  // namespace
