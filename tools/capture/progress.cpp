/*
 * Prints the capture's messages on standard error from state kept at file scope. startProgress
 * copies the options and song facts and stamps the start time; showProgress redraws a bar from
 * that state and the frame count; endProgress closes the bar and prints either a failure line or a
 * summary. startProgress must run first, since the other two read what it sets. On a terminal the
 * bar is rewritten in place after a carriage return; elsewhere each update is a line of its own.
 */
#include "capture/progress.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>

namespace capture {

namespace {

using Clock = std::chrono::steady_clock;

// Copies made by startProgress, read by the later calls.
Options options;
SongFacts facts;
Clock::time_point startedAt, drawnAt;
// True only when an in-place bar was left without a newline, which endProgress must end before
// printing.
bool barDrawn = false;
// On a terminal the bar redraws in place; in a log it is a line every 10 s.
bool onTerminal = false;

double secondsSince(Clock::time_point t) { return std::chrono::duration<double>(Clock::now() - t).count(); }

// Whole minutes and seconds, truncated, so 125.7 gives "2:05".
std::string clockText(double seconds) {
    char text[32];
    const long whole = long(seconds);
    std::snprintf(text, sizeof text, "%ld:%02ld", whole / 60, whole % 60);
    return text;
}

}  // namespace

void startProgress(const Options& o, const SongFacts& f, int width, int height) {
    options = o;
    facts = f;
    startedAt = drawnAt = Clock::now();
    onTerminal = isatty(STDERR_FILENO);
    std::fprintf(stderr, "glimmerhorn-capture: seed %u, %d fps, %dx%d, orders %d to %d%s -> %s\n", o.seed, o.fps, width,
                 height, o.startOrder, o.stopOrder >= 0 ? o.stopOrder : f.orderCount - 1, o.calm ? ", calm mode" : "",
                 o.output.c_str());
}

void showProgress(int order, uint64_t framesWritten) {
    // At most four redraws a second on a terminal and one every ten seconds elsewhere. drawnAt
    // starts at the start time, so the first such interval after startProgress draws nothing.
    if (secondsSince(drawnAt) < (onTerminal ? 0.25 : 10.0)) return;
    drawnAt = Clock::now();
    const double wall = secondsSince(startedAt);
    const double shown = double(framesWritten) / options.fps;
    // The 0.001 floor keeps the division finite when the range is empty or reversed.
    const double total = std::max(facts.endSeconds - facts.startSeconds, 0.001);
    const double done = std::min(shown / total, 1.0);
    // Remaining show time is scaled by wall seconds per shown second. For example, 60 s of a 120 s
    // range shown in 20 s leaves 60 × 20 / 60 = 20 s. Before the first frame it is zero.
    const double left = shown > 0 ? std::max(total - shown, 0.0) * wall / shown : 0;
    const int width = 30, filled = int(done * width);
    // A negative stop order is shown as the last order, orderCount − 1. The order is clamped at
    // zero.
    std::fprintf(stderr, "%sorder %2d/%d [%s%s] %3d%%  %5.0f fps  %s left  %s", onTerminal ? "\r" : "", std::max(order, 0),
                 options.stopOrder >= 0 ? options.stopOrder : facts.orderCount - 1, std::string(filled, '#').c_str(),
                 std::string(width - filled, '.').c_str(), int(done * 100), framesWritten / std::max(wall, 0.001),
                 clockText(left).c_str(), onTerminal ? "" : "\n");
    barDrawn = onTerminal;
}

void endProgress(uint64_t framesWritten, int fps, const char* failedOutput) {
    if (barDrawn) std::fputc('\n', stderr);
    if (failedOutput) {
        std::fprintf(stderr, "glimmerhorn-capture: could not write %s\n", failedOutput);
        return;
    }
    if (framesWritten == 0) {
        std::fprintf(stderr, "glimmerhorn-capture: the show ended before its first frame; nothing written\n");
        return;
    }
    const double wall = secondsSince(startedAt), shown = double(framesWritten) / fps;
    struct stat info {};
    // The size counts as zero if the output cannot be stat'ed.
    const double kilobytes = stat(options.output.c_str(), &info) == 0 ? double(info.st_size) / 1e3 : 0;
    // Kilobytes over 1000 give megabytes, scaled to a minute of show. For example, 12000 kB over
    // 120 s gives 12 × 60 / 120 = 6 MB per minute.
    const double perMinute = kilobytes / 1e3 * 60 / std::max(shown, 0.001);
    // Show time prints as minutes, seconds and milliseconds, so 65.25 s gives 1:05.250. The size
    // prints in MB with one decimal from 1000 kB up, and otherwise in whole kB.
    std::fprintf(stderr,
                 "glimmerhorn-capture: wrote %s: %llu frames, %s.%03d of show in %.1f s (%.2fx real time), %.*f %s, "
                 "%.1f MB per minute\n",
                 options.output.c_str(), static_cast<unsigned long long>(framesWritten), clockText(shown).c_str(),
                 int((shown - double(long(shown))) * 1000), wall, shown / std::max(wall, 0.001),
                 kilobytes >= 1000 ? 1 : 0, kilobytes >= 1000 ? kilobytes / 1e3 : kilobytes, kilobytes >= 1000 ? "MB" : "kB",
                 perMinute);
}

}  // namespace capture
