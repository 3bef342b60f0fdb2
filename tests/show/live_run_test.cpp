// The live run's own dangers: quit signals, alike through the release
// routines, and displays that are not there or go away; each ends with one
// line naming the cause.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/desktop/live_run.h"
#include "show/shell.h"
#include "sound/song_output.h"
#include "support/released.h"
#include "support/show_fixture.h"
#include "support/x_server.h"

namespace {

// A working directory holding the show's generated assets.
struct AssetDir : ScratchDir {
    AssetDir() {
        std::string cmd = std::string("cp -r '") + ASSET_DIR + "/.' '" + path() + "'";
        if (std::system(cmd.c_str()) != 0) ADD_FAILURE() << "cannot copy the assets";
    }
};

ChildResult runShow(const std::function<void()>& beforeStart = {}) {
    return runChild([&] {
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        auto* vp = new VirtualPlatform(70);
        vp->keepFrames = false;
        vp->scriptPosition([](Uint32 ms) { return std::make_pair(ms < 3000 ? 80 : 4, 0); });
        setPlatform(vp);
        songplayer::setOutput(songplayer::Output::Offline);
        if (beforeStart) beforeStart();
        std::exit(showMain());
    });
}

// --- Quit signals: alike, through the release routines; a stuck show still ends.

class QuitSignal : public ::testing::TestWithParam<int> {};

TEST_P(QuitSignal, EndsTheShowThroughTheReleaseRoutines) {
    AssetDir dir;
    ChildResult r = runShow([] {
        quitOnSignals();
        raise(GetParam());
    });
    EXPECT_EQ(r.exitStatus, 0) << r.err;
    EXPECT_EQ(r.released, kAllReleased);
    EXPECT_EQ(r.err, "");
}

TEST_P(QuitSignal, EndsAStuckShowWithOneLine) {
    auto start = std::chrono::steady_clock::now();
    ChildResult r = runChild([] {
        quitOnSignals();
        raise(GetParam());
        for (;;) pause();  // never reaches pumpEvents, as inside a hung library call
    });
    EXPECT_EQ(r.exitStatus, 1);
    EXPECT_EQ(r.err, "glimmerhorn: the show did not stop after the quit signal; ending it\n");
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::seconds(kQuitGraceSeconds - 1));
}

INSTANTIATE_TEST_SUITE_P(HupIntTerm, QuitSignal, ::testing::Values(SIGHUP, SIGINT, SIGTERM),
                         [](const auto& info) { return std::string(sigabbrev_np(info.param)); });

// --- The live program against X servers that are not there or go away.

const std::string kShow = std::string(ASSET_DIR) + "/glimmerhorn";

std::string slurp(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    std::stringstream s;
    s << f.rdbuf();
    return s.str();
}

// A display number that no X server can take while the object lives: its
// lock file, as an X server writes it, names this process.
class ReservedDisplay {
public:
    ReservedDisplay() {
        for (int n = 150 + getpid() % 300; number_ < 0; ++n) {
            lock_ = "/tmp/.X" + std::to_string(n) + "-lock";
            int fd = open(lock_.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0444);
            if (fd < 0) continue;
            char pid[16];
            int length = std::snprintf(pid, sizeof pid, "%10d\n", int(getpid()));
            bool written = write(fd, pid, size_t(length)) == length;
            close(fd);
            struct stat st;
            std::string socket = "/tmp/.X11-unix/X" + std::to_string(n);
            if (written && stat(socket.c_str(), &st) != 0) number_ = n;
            else unlink(lock_.c_str());
        }
    }
    ~ReservedDisplay() { unlink(lock_.c_str()); }
    std::string name() const { return ":" + std::to_string(number_); }

private:
    int number_ = -1;
    std::string lock_;
};

// Runs argv with standard error into errPath; every other descriptor but
// `keepFd` is closed on exec.
pid_t spawn(const std::vector<std::string>& argv, const std::string& errPath,
            const std::vector<std::pair<const char*, const char*>>& env, int keepFd = -1) {
    pid_t pid = fork();
    if (pid == 0) {
        for (int fd = 3; fd < 1024; ++fd)
            if (fd != keepFd) close(fd);
        if (!std::freopen(errPath.c_str(), "w", stderr) || !std::freopen("/dev/null", "w", stdout)) _exit(98);
        unsetenv("SDL_VIDEODRIVER");
        unsetenv("WAYLAND_DISPLAY");
        // No session bus: otherwise, with DISPLAY set, libdbus tries to
        // start one through the X server and leaks in doing so.
        setenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent", 1);
        for (auto [name, value] : env) setenv(name, value, 1);
        std::vector<char*> args;
        for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
        args.push_back(nullptr);
        execv(args[0], args.data());
        _exit(97);
    }
    return pid;
}

// The exit status, or -1 if the process is still running after `seconds`.
int waitFor(pid_t pid, double seconds) {
    auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    for (;;) {
        int status = 0;
        if (waitpid(pid, &status, WNOHANG) == pid) return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        if (std::chrono::steady_clock::now() > until) return -1;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
}

bool waitForText(const std::string& path, const std::string& text, double seconds) {
    auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (slurp(path).find(text) == std::string::npos)
        if (std::chrono::steady_clock::now() > until) return false;
        else std::this_thread::sleep_for(std::chrono::milliseconds(50));
    return true;
}

// An Xvfb server on a display it picks itself, its screen kept in a file
// in `folder`; the display's name is empty if it did not start.
struct Xvfb {
    explicit Xvfb(const std::string& folder) {
        int fds[2];
        if (pipe(fds) != 0) return;
        pid = spawn({"/usr/bin/Xvfb", "-displayfd", std::to_string(fds[1]), "-screen", "0", "640x480x24", "-fbdir",
                     folder, "-nolisten", "tcp"},
                    folder + "/xvfb.err", {}, fds[1]);
        close(fds[1]);
        // The number of the display it took, then a line break, once it is ready.
        std::string number;
        char c;
        while (read(fds[0], &c, 1) == 1 && c != '\n') number += c;
        close(fds[0]);
        if (!number.empty()) display = ":" + number;
    }
    ~Xvfb() {
        if (stop() < 0 && pid > 0) kill(pid, SIGKILL), waitFor(pid, 10);
    }
    // SIGTERM; the exit status, or -1 if it has not ended within a minute.
    int stop() {
        if (pid <= 0) return 0;
        kill(pid, SIGTERM);
        int status = waitFor(pid, 60);
        if (status >= 0) pid = -1;
        return status;
    }
    pid_t pid = -1;
    std::string display;
};

uint32_t bigEndian(const std::string& b, size_t at) {
    return uint32_t(uint8_t(b[at])) << 24 | uint32_t(uint8_t(b[at + 1])) << 16 | uint32_t(uint8_t(b[at + 2])) << 8 |
           uint8_t(b[at + 3]);
}

// Whether anything but black shows in the screen file Xvfb keeps (XWD: a
// header, a colour map of 12-byte entries, then the pixels).
bool screenShowsSomething(const std::string& path) {
    std::string b = slurp(path);
    if (b.size() < 100) return false;
    size_t pixels = size_t(bigEndian(b, 0)) + size_t(bigEndian(b, 76)) * 12;
    for (size_t i = pixels; i < b.size(); ++i)
        if (b[i] != 0 && (i - pixels) % 4 != 3) return true;  // the fourth byte of a pixel is unused
    return false;
}

// Whether the process ignores SIGPIPE (its mask of ignored signals, in hex).
bool ignoresSigpipe(pid_t pid) {
    std::istringstream status(slurp("/proc/" + std::to_string(pid) + "/status"));
    for (std::string line; std::getline(status, line);)
        if (line.rfind("SigIgn:", 0) == 0) return std::stoull(line.substr(7), nullptr, 16) >> (SIGPIPE - 1) & 1;
    return false;
}

TEST(LiveDisplay, AnXServerThatIsNotThereIsSaidInOneLine) {
    AssetDir dir;
    ReservedDisplay display;
    pid_t show = spawn({kShow}, dir.file("err"), {{"DISPLAY", display.name().c_str()}, {"SDL_AUDIODRIVER", "dummy"}});
    ASSERT_TRUE(waitForText(dir.file("err"), "\n", 60)) << "no line";
    // The show runs on; a signal ends it as a quit does.
    kill(show, SIGTERM);
    int status = waitFor(show, 60);
    if (status < 0) kill(show, SIGKILL), waitFor(show, 5);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(slurp(dir.file("err")), "glimmerhorn: no X server answers at DISPLAY=" + display.name() +
                                          "; running the show on SDL's dummy video driver\n");
}

// Closing the last connection makes an X server start afresh; a check that
// the server answers must not do that to a server with no other client.
TEST(LiveDisplay, TheCheckThatTheServerAnswersKeepsItsConnection) {
    ScratchDir dir;
    Xvfb server(dir.path());
    ASSERT_FALSE(server.display.empty()) << slurp(dir.file("xvfb.err"));
    setenv("DISPLAY", server.display.c_str(), 1);
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    pid_t checker = fork();
    if (checker == 0) {
        char answer = xServerAnswers() ? 'y' : 'n';
        if (write(ready[1], &answer, 1) != 1) _exit(1);
        for (;;) pause();
    }
    close(ready[1]);
    char answer = 0;
    ASSERT_EQ(read(ready[0], &answer, 1), 1);
    close(ready[0]);
    EXPECT_EQ(answer, 'y');
    // With the checker's connection open the server has a client left.
    EXPECT_TRUE(rootMarkOutlivesItsConnection()) << "the server started afresh";
    kill(checker, SIGKILL);
    waitFor(checker, 10);
}

TEST(LiveDisplay, AnXServerThatGoesAwayEndsTheShowWithOneLine) {
    if (access("/usr/bin/Xvfb", X_OK) != 0) GTEST_SKIP() << "Xvfb is not installed";
    AssetDir dir;
    Xvfb server(dir.path());
    ASSERT_FALSE(server.display.empty()) << slurp(dir.file("xvfb.err"));
    std::vector<std::pair<const char*, const char*>> env = {{"DISPLAY", server.display.c_str()},
                                                           {"SDL_AUDIODRIVER", "dummy"}};
#ifdef GLIMMERHORN_SANITIZED
    // Under the sanitizers' slow unwinding (scripts/sanitize.sh) Mesa's shader
    // compiler deadlocks registering its code's unwind tables, before the first
    // picture; the renderer that compiles nothing does not.
    env.push_back({"GALLIUM_DRIVER", "softpipe"});
#endif
    pid_t show = spawn({kShow}, dir.file("err"), env);
    // Under way once its picture is on that server's screen.
    bool drawing = false;
    int status = -1;
    for (auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
         !drawing && std::chrono::steady_clock::now() < until && (status = waitFor(show, 0)) < 0;
         std::this_thread::sleep_for(std::chrono::milliseconds(100)))
        drawing = screenShowsSomething(dir.file("Xvfb_screen0"));
    // A request written just after the server has gone would end the show by
    // SIGPIPE, without a word (under load, now and then).
    EXPECT_TRUE(status >= 0 || ignoresSigpipe(show)) << "a write to the gone server would end the show silently";
    server.stop();
    if (status < 0) status = waitFor(show, 60);
    if (status < 0) kill(show, SIGKILL), waitFor(show, 5);
    EXPECT_TRUE(drawing) << "the show never drew on the X server: " << slurp(dir.file("err"));
    EXPECT_EQ(status, 1);
    EXPECT_EQ(slurp(dir.file("err")), "glimmerhorn: lost the connection to the X server\n");
}

}  // namespace
