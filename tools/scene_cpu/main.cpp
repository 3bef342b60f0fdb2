// glimmerhorn-scene-cpu: runs the live show on the real platform and, when
// it ends, prints the processor time it took per scene and per song order:
// the main thread's time, the part of it spent in presents and in polls
// (polls include palette presents and any idling), and the whole process's
// time (the song's mixing included). Run it from the show folder; without a
// display it uses SDL's dummy video and audio drivers.
#include <time.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "platform/platform.h"
#include "show/shell.h"

namespace {

// The return value of clock_gettime is not checked. If the call fails, t stays zeroed and the
// result is 0.
double secondsOf(clockid_t clock) {
    timespec t{};
    clock_gettime(clock, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

// Totals for one scene or song order. presentCpu and pollCpu are main-thread CPU seconds spent
// inside updateRect and pollEvent. presents and polls count those calls.
struct Span {
    std::string name;
    double wall = 0, thread = 0, process = 0, presentCpu = 0, pollCpu = 0;
    long presents = 0, polls = 0;
};

// Samples the three clocks together, so the difference of two Marks gives elapsed wall, thread and
// process time.
struct Mark {
    double wall, thread, process;
    static Mark now() {
        return {secondsOf(CLOCK_MONOTONIC), secondsOf(CLOCK_THREAD_CPUTIME_ID), secondsOf(CLOCK_PROCESS_CPUTIME_ID)};
    }
};

// Accumulates into the span open now, closing it when its key changes.
class Ledger {
public:
    // Entering the name already open does nothing, so the frequent calls from note do not split a
    // span. Spans are keyed by name, so a scene visited twice adds both stretches into one row.
    void enter(const std::string& name) {
        if (open_ && current_ == name) return;
        close();
        current_ = name;
        start_ = Mark::now();
        open_ = true;
    }
    // Does nothing when no span is open, so report can close both ledgers unconditionally.
    void close() {
        if (!open_) return;
        Mark end = Mark::now();
        Span& s = find(current_);
        s.wall += end.wall - start_.wall;
        s.thread += end.thread - start_.thread;
        s.process += end.process - start_.process;
        open_ = false;
    }
    // Callers run note first, so current_ names the open span.
    Span& active() { return find(current_); }
    const std::vector<Span>& spans() const { return spans_; }

private:
    // A linear search keeps spans in first-seen order, which is also the print order. Adding a new
    // name can reallocate spans_, so a reference returned earlier is valid only until then.
    Span& find(const std::string& name) {
        for (Span& s : spans_)
            if (s.name == name) return s;
        spans_.push_back(Span{name});
        return spans_.back();
    }
    std::vector<Span> spans_;
    std::string current_;
    Mark start_{};
    bool open_ = false;
};

// byScene is keyed by scene name. byOrder is keyed by text of the form "order N".
Ledger byScene, byOrder;
// Stretches of more than this without a present count as a held picture.
constexpr double kHeldSeconds = 0.1;
// Wall and CPU time in gaps between presents longer than kHeldSeconds, summed over the whole run
// rather than per scene.
Span held{"held pictures"};
Mark lastPresent{};
bool anyPresent = false;

// Forwards every call to the real platform. delay, updateRect, pollEvent and songOrder also call
// note, so spans switch only at those calls.
class MeteredPlatform : public Platform {
public:
    explicit MeteredPlatform(Platform& real) : real_(real) {}
    Uint32 ticks() override { return real_.ticks(); }
    void delay(Uint32 ms) override {
        note();
        real_.delay(ms);
    }
    SDL_Surface* attachDisplay(SDL_Surface* display) override { return real_.attachDisplay(display); }
    void updateRect(SDL_Surface* s, Sint32 x, Sint32 y, Uint32 w, Uint32 h) override {
        note();
        Mark before = Mark::now();
        real_.updateRect(s, x, y, w, h);
        // Only the real present is timed. note ran before the Mark was taken, so ledger switching
        // is excluded.
        double cpu = secondsOf(CLOCK_THREAD_CPUTIME_ID) - before.thread;
        for (Span* span : {&byScene.active(), &byOrder.active()}) {
            span->presentCpu += cpu;
            ++span->presents;
        }
        // The gap runs from the end of the last present to the start of this one. For example, a
        // 0.25 s gap adds all 0.25 s to held, while a 0.05 s gap adds nothing.
        if (anyPresent && before.wall - lastPresent.wall > kHeldSeconds) {
            held.wall += before.wall - lastPresent.wall;
            held.thread += before.thread - lastPresent.thread;
            held.process += before.process - lastPresent.process;
        }
        // Taken after the present, so the present's own time is not counted as part of the next
        // gap.
        lastPresent = Mark::now();
        anyPresent = true;
    }
    int setColors(SDL_Surface* s, SDL_Color* c, int first, int count) override {
        return real_.setColors(s, c, first, count);
    }
    int pollEvent(SDL_Event* e) override {
        note();
        double before = secondsOf(CLOCK_THREAD_CPUTIME_ID);
        int result = real_.pollEvent(e);
        double cpu = secondsOf(CLOCK_THREAD_CPUTIME_ID) - before;
        for (Span* span : {&byScene.active(), &byOrder.active()}) {
            span->pollCpu += cpu;
            ++span->polls;
        }
        return result;
    }
    int songOrder(FMUSIC_MODULE* song) override {
        int order = real_.songOrder(song);
        // A negative order keeps the last known one. note runs after the update, so the new
        // order's span opens at this call.
        if (order >= 0) order_ = order;
        note();
        return order;
    }
    int songRow(FMUSIC_MODULE* song) override { return real_.songRow(song); }
    unsigned int randomSeed() override { return real_.randomSeed(); }

private:
    // Both ledgers switch here. The 32-byte buffer fits "order " followed by any int.
    void note() {
        const char* scene = runningSceneName();
        byScene.enter(scene ? scene : "start-up");
        char name[32];
        std::snprintf(name, sizeof name, "order %d", order_);
        byOrder.enter(name);
    }
    Platform& real_;
    int order_ = 0;
};

// Percentages are of the span's wall seconds. A span with no wall time divides by 1 instead of 0.
void printTable(const char* title, const std::vector<Span>& spans) {
    std::printf("%s\n%-16s %8s %8s %7s %9s %8s %8s %8s\n", title, "", "wall s", "cpu s", "cpu %", "presents",
                "pres. %", "poll %", "proc. %");
    for (const Span& s : spans) {
        double w = s.wall > 0 ? s.wall : 1;
        std::printf("%-16s %8.2f %8.3f %7.1f %9ld %8.1f %8.1f %8.1f\n", s.name.c_str(), s.wall, s.thread,
                    100 * s.thread / w, s.presents, 100 * s.presentCpu / w, 100 * s.pollCpu / w, 100 * s.process / w);
    }
}

// Closing both ledgers counts time up to exit. The whole-run total sums the scene spans only; held
// is not added, because its time overlaps them.
void report() {
    byScene.close();
    byOrder.close();
    Span total{"whole run"};
    for (const Span& s : byScene.spans()) {
        total.wall += s.wall;
        total.thread += s.thread;
        total.process += s.process;
        total.presentCpu += s.presentCpu;
        total.pollCpu += s.pollCpu;
        total.presents += s.presents;
        total.polls += s.polls;
    }
    std::vector<Span> scenes = byScene.spans();
    scenes.push_back(held);
    scenes.push_back(total);
    printTable("Per scene (cpu: main thread; pres./poll: its share in presents and polls; proc.: whole process)",
               scenes);
    printTable("\nPer song order", byOrder.spans());
    std::fflush(stdout);
}

}  // namespace

int main() {
    // Only when neither display variable is set. An overwrite flag of 0 keeps any driver already
    // chosen in the environment.
    if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY")) {
        setenv("SDL_VIDEODRIVER", "dummy", 0);
        setenv("SDL_AUDIODRIVER", "dummy", 0);
    }
    // Static, so it stays valid while the exit handler and the show's exit-time code run.
    static MeteredPlatform metered(platform());
    setPlatform(&metered);
    std::atexit(report);
    return showMain();
}
