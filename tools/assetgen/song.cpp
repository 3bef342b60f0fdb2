// The show's song: A minor, mostly 120 BPM at speed 6 (four rows to a beat,
// 16 rows to a bar of two seconds). The song is written as sections that
// follow the scenes of the show; each section is one stream of rows cut into
// orders of the lengths the scenes need, with its own tempo and loudness.
#include "assetgen/song.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "assetgen/mix_figures.h"
#include "assetgen/song_notation.h"
#include "assetgen/synth_instruments.h"

namespace {

constexpr int kBar = 16;
constexpr int kPhrase = 64;  // a melody and its progression: four bars
constexpr int kRestartOrder = 4;

// The pad takes three channels, one per chord voice. The last three
// channels play nothing: they carry speed, BPM and global volume.
enum Channel { kKickCh, kSnareCh, kHatCh, kOpenHatCh, kCrashCh, kBassCh, kPadCh, kLeadCh = kPadCh + 3, kEchoCh,
               kArpCh, kRiserCh, kZapCh, kSpeedCh, kBpmCh, kVolumeCh, kChannels };

// XM effect numbers used by the patterns.
constexpr uint8_t kTonePortamento = 0x03, kVibrato = 0x04, kSetPanning = 0x08, kSetTempo = 0x0F,
                  kGlobalVolume = 0x10;

enum class Kit { None, Pulse, Steady, FourFloor, Full, Halftime, Breakbeat, Bouncy };
enum class Bass { Off, Whole, Offbeat, Drive, Sync, Octave };
enum class Arp { Off, Eighth, Sixteenth };

// One bar of drums per kit: kick, snare, closed hat, open hat.
struct DrumBar {
    const char *kick, *snare, *hat, *openHat;
};

DrumBar drumBar(Kit kit) {
    switch (kit) {
        case Kit::None: return {"", "", "", ""};
        case Kit::Pulse: return {"o...o...o...o...", "", "..o...o...o...o.", ""};
        case Kit::Steady: return {"X...X...X...X...", "", "xxX.xxX.xxX.xxX.", ""};
        case Kit::FourFloor: return {"X...X...X...X...", "....x.......x...", "xXxxxXxxxXxxxXxx", "..x...x...x...x."};
        case Kit::Full: return {"X...X...X...X...", "....X.......X...", "XxXxXxXxXxXxXxXx", "..X...X...X...X."};
        case Kit::Halftime: return {"X.....x...X.....", "........X.......", "X.x.X.x.X.x.X.x.", "..............X."};
        case Kit::Breakbeat: return {"X.x...x..Xx.....", "....X..o.o..X..o", "XxXxXxXxXxXxXxXx", ".......X......X."};
        case Kit::Bouncy: return {"X..x..X.X..x..X.", "....X.......X...", "X.x.X.x.X.x.X.x.", "..x.......x....."};
    }
    return {"", "", "", ""};
}

constexpr DrumBar kFillBar = {"X.......X.......", "x.x.x.x.xxxxXXXX", "o.o.o.o.", ""};

struct Melody {
    const char* notes;
    int instrument;
    int volume;
};

// Themes, one phrase each. A and C sit on "Am F C G" and "Dm C Bb A",
// B on "F G Em Am", D (played on the pluck) on "C G Am F".
const Melody kThemeA1 = {"e5/6 d5/2 c5/4 b4/4  c5/6 a4/2 a4/4 c5/4  e5/6 g5/2 e5/4 d5/4  d5/8 b4/4 g4/4", kLead, 50};
const Melody kThemeA2 = {"e5/6 d5/2 c5/4 e5/4  f5/6 e5/2 c5/4 a4/4  g5/6 e5/2 c5/4 e5/4  d5/12 -/4", kLead, 50};
const Melody kThemeB1 = {"a5/4 g5/4 f5/4 c5/4  d5/6 b4/2 g5/8  e5/4 g5/4 b5/4 g5/4  a5/16", kLead, 46};
const Melody kThemeB2 = {"c6/4 a5/4 f5/4 a5/4  b5/6 g5/2 d5/8  e5/6 b4/2 e5/4 g5/4  a5/12 -/4", kLead, 46};
const Melody kThemeC1 = {"d5/4 f5/4 a5/6 f5/2  e5/4 g5/4 c5/8  d5/4 f5/4 a#4/6 d5/2  c#5/4 e5/4 a4/8", kLead, 48};
const Melody kThemeC2 = {"a5/6 g5/2 f5/4 d5/4  g5/6 e5/2 c5/8  f5/6 d5/2 a#4/4 d5/4  e5/12 -/4", kLead, 48};
const Melody kThemeD1 = {"c5/2 e5/2 g5/2 e5/2 c6/4 g5/4  b4/2 d5/2 g5/2 d5/2 b5/4 g5/4  "
                         "a4/2 c5/2 e5/2 c5/2 a5/4 e5/4  f5/2 a5/2 c6/2 a5/2 f5/8", kPluck, 52};
const Melody kThemeD2 = {"e5/4 g5/2 c6/2 -/2 g5/2 e5/4  d5/4 g5/2 b5/2 -/2 g5/2 d5/4  "
                         "c5/4 e5/2 a5/2 -/2 e5/2 c5/4  c5/2 f5/2 a5/2 c6/2 a5/4 -/4", kPluck, 52};
const Melody kHintB1 = {kThemeB1.notes, kLead, 34};
const Melody kHintB2 = {kThemeB2.notes, kLead, 34};
const Melody kSoftA1 = {kThemeA1.notes, kLead, 34};

const char* const kHome = "Am F C G";
const char* const kLift = "F G Em Am";
const char* const kDark = "Dm C Bb A";
const char* const kBright = "C G Am F";

enum Flags : unsigned {
    kStartCrash = 1,     // crash cymbal on the first row of the section
    kStartZap = 2,       // falling sweep on the first row of the section
    kEndFill = 4,        // snare fill in the last bar of the section
    kEndRiser = 8,       // noise riser ending on the first row of the next section
    kLeadEcho = 16,      // lead echoed three rows later on the other side
    kEndRelease = 32,    // everything released in the last bar
    kEveryCrash = 64,    // crash cymbal on the first row of every order
    kFadeOut = 128,      // global volume down to silence over the last order
    kFullVolume = 256    // global volume back to full on the first row (the restart order)
};

struct Tempo {
    int speed, bpm;  // ticks per row; a tick lasts 2.5 / bpm seconds
};

struct Section {
    int first, last;        // orders, inclusive
    std::vector<int> rows;  // rows of each order's pattern, repeated
    Tempo tempo;
    int level;              // percent of every note volume: how loud the section is
    const char* progression;  // one chord per bar (per order where orders are shorter), repeated
    Kit kit;
    Bass bass;
    int padVolume;  // 0: no pad
    Arp arp;
    std::vector<Melody> lead;  // one per phrase, repeated
    unsigned flags;
};

constexpr Tempo kCommon = {6, 120};  // 0.125 s a row, 2 s a bar
constexpr Tempo kStabs = {6, 110};   // three stabs of 0.55 s, one per divider wipe pair
constexpr Tempo kSlow = {12, 120};   // half time: 0.25 s a row, so one 64-row order carries the ship's passes

// The arrangement, order by order, following the scenes it accompanies.
// Order lengths: a scene that holds a picture until the next order gets a
// short one; scrollers get as many rows as their texts need.
const std::vector<Section>& arrangement() {
    static const std::vector<Section> sections = {
        // divider wipes: one stab per pair; the ship's three passes end on rows 32, 58 and 63
        {0, 2, {4}, kStabs, 70, "Am F G", Kit::Pulse, Bass::Whole, 40, Arp::Off, {}, kEveryCrash},
        {3, 3, {64}, kSlow, 70, kHome, Kit::None, Bass::Whole, 44, Arp::Eighth, {kSoftA1}, kEndRiser},
        // logos: fade in, reveal, fade to white and black (a riser), third logo
        {4, 5, {32}, kCommon, 75, kHome, Kit::Pulse, Bass::Whole, 44, Arp::Sixteenth, {}, kStartCrash | kFullVolume},
        {6, 6, {16}, kCommon, 75, "Dm", Kit::None, Bass::Whole, 44, Arp::Eighth, {}, kEndRiser},
        {7, 7, {32}, kCommon, 80, kHome, Kit::Steady, Bass::Whole, 44, Arp::Sixteenth, {}, kStartCrash},
        // crew slideshow, a card per order, then a plain fill under a drum fill
        {8, 11, {32}, kCommon, 85, kHome, Kit::Steady, Bass::Offbeat, 42, Arp::Sixteenth, {}, 0},
        {12, 15, {32}, kCommon, 90, kLift, Kit::FourFloor, Bass::Offbeat, 40, Arp::Eighth, {kHintB1, kHintB2}, kStartCrash},
        {16, 17, {32, 16}, kCommon, 95, kHome, Kit::Full, Bass::Drive, 40, Arp::Sixteenth, {}, kStartCrash | kEndFill},
        {18, 18, {32}, kCommon, 80, kHome, Kit::None, Bass::Whole, 44, Arp::Eighth, {}, kEndRiser},
        // main theme under the starfield: stars, the first scroller (20 s), the sine scrollers (68 s)
        {19, 22, {32, 64, 64, 32}, kCommon, 100, kHome, Kit::Full, Bass::Drive, 36, Arp::Off, {kThemeA1, kThemeA2}, kStartCrash},
        {23, 26, {32}, kCommon, 100, kLift, Kit::Full, Bass::Drive, 36, Arp::Eighth, {kThemeB1, kThemeB2}, kStartCrash},
        {27, 30, {32}, kCommon, 100, kHome, Kit::Full, Bass::Sync, 36, Arp::Sixteenth, {kThemeA1, kThemeA2}, kStartCrash},
        {31, 34, {32}, kCommon, 100, kLift, Kit::Full, Bass::Sync, 36, Arp::Sixteenth, {kThemeB1, kThemeB2}, kStartCrash | kLeadEcho},
        {35, 38, {32}, kCommon, 100, kHome, Kit::Full, Bass::Drive, 36, Arp::Sixteenth, {kThemeA1, kThemeA2}, kStartCrash | kLeadEcho},
        {39, 39, {32}, kCommon, 100, kHome, Kit::Full, Bass::Drive, 36, Arp::Sixteenth, {}, kEndFill | kEndRiser},
        // line bouncer: a crash and a fresh fan on every order
        {40, 43, {32}, kCommon, 85, kDark, Kit::Halftime, Bass::Sync, 38, Arp::Sixteenth, {}, kEveryCrash | kStartZap},
        {44, 49, {32}, kCommon, 85, kDark, Kit::Halftime, Bass::Sync, 36, Arp::Eighth, {kThemeC1, kThemeC2},
         kEveryCrash | kLeadEcho | kEndFill},
        // greetings: the animation alone, seven 64-row orders of greetings, a short fill
        {50, 50, {32}, kCommon, 90, kLift, Kit::FourFloor, Bass::Offbeat, 38, Arp::Eighth, {}, kStartCrash},
        {51, 53, {64}, kCommon, 95, kLift, Kit::FourFloor, Bass::Offbeat, 38, Arp::Eighth, {kThemeB1, kThemeB2}, 0},
        {54, 58, {64, 64, 64, 64, 16}, kCommon, 100, kHome, Kit::Full, Bass::Drive, 36, Arp::Sixteenth, {kThemeA1, kThemeA2},
         kStartCrash | kLeadEcho | kEndFill},
        // bouncing duck
        {59, 62, {32}, kCommon, 95, kBright, Kit::Bouncy, Bass::Octave, 32, Arp::Off, {kThemeD1, kThemeD2}, kStartCrash},
        // picture pair: a breakdown
        {63, 64, {32}, kCommon, 60, kHome, Kit::None, Bass::Whole, 44, Arp::Off, {kThemeA1}, kStartZap | kLeadEcho | kEndRiser},
        // noise
        {65, 67, {32}, kCommon, 95, kDark, Kit::Breakbeat, Bass::Drive, 32, Arp::Sixteenth, {}, kStartCrash | kEndRiser},
        // mosaic: one second of reveal, then the picture
        {68, 69, {16}, kCommon, 85, kHome, Kit::Steady, Bass::Drive, 0, Arp::Sixteenth, {}, kStartZap},
        // Julia-set flight: the themes once more, everything in
        {70, 71, {64}, kCommon, 100, kHome, Kit::Full, Bass::Drive, 36, Arp::Sixteenth, {kThemeA1, kThemeA2}, kStartCrash | kLeadEcho},
        {72, 73, {64}, kCommon, 100, kLift, Kit::Full, Bass::Sync, 36, Arp::Sixteenth, {kThemeB1, kThemeB2}, kStartCrash | kLeadEcho},
        {74, 76, {32, 32, 64}, kCommon, 100, kHome, Kit::Full, Bass::Drive, 36, Arp::Sixteenth, {kThemeA1, kThemeA2},
         kStartCrash | kLeadEcho | kEndFill},
        // Lissajous curve
        {77, 78, {32}, kCommon, 85, kBright, Kit::Steady, Bass::Whole, 40, Arp::Off, {kThemeD1}, kStartCrash},
        // outro over the end picture, fading out; the song then restarts at order 4
        {79, 80, {32}, kCommon, 70, kHome, Kit::None, Bass::Whole, 40, Arp::Eighth, {kSoftA1}, kStartZap},
        {81, 81, {32}, kCommon, 70, "Am", Kit::None, Bass::Whole, 40, Arp::Off, {}, kEndRelease | kFadeOut},
    };
    return sections;
}

double rowSeconds(Tempo t) { return 2.5 * t.speed / t.bpm; }

// A section's rows as one pattern, cut into orders afterwards; `level`
// scales every note volume put into it.
struct Stream {
    xm::Pattern p;
    int level = 100;
};

uint8_t volumeByte(int volume) { return uint8_t(0x10 + std::clamp(volume, 0, 64)); }

void put(Stream& s, int row, int channel, int note, int instrument, int volume) {
    if (row < 0 || row >= s.p.rows) return;
    xm::Cell& c = s.p.at(row, channel);
    c.note = uint8_t(note);
    c.instrument = uint8_t(instrument);
    c.volume = volume > 0 ? volumeByte((volume * s.level + 50) / 100) : 0;
}

void release(Stream& s, int row, int channel) {
    if (row < 0 || row >= s.p.rows) return;
    xm::Cell& c = s.p.at(row, channel);
    c = xm::Cell{};
    c.note = xm::kNoteOff;
}

void effect(Stream& s, int row, int channel, uint8_t fx, uint8_t param) {
    if (row < 0 || row >= s.p.rows) return;
    s.p.at(row, channel).effect = fx;
    s.p.at(row, channel).param = param;
}

void drumLine(Stream& s, int bar, int channel, int instrument, const char* steps) {
    std::vector<int> volumes = parseSteps(steps);
    for (int step = 0; step < int(volumes.size()); ++step)
        if (volumes[step]) put(s, bar * kBar + step, channel, noteNumber("c4"), instrument, volumes[step]);
}

void drums(Stream& s, Kit kit, bool fill) {
    const int bars = (s.p.rows + kBar - 1) / kBar;
    for (int bar = 0; bar < bars; ++bar) {
        DrumBar d = fill && bar == bars - 1 ? kFillBar : drumBar(kit);
        drumLine(s, bar, kKickCh, kKick, d.kick);
        drumLine(s, bar, kSnareCh, kSnare, d.snare);
        drumLine(s, bar, kHatCh, kClosedHat, d.hat);
        drumLine(s, bar, kOpenHatCh, kOpenHat, d.openHat);
    }
}

// Bass figures: (row within the bar, interval above the root, length).
struct BassHit {
    int row, interval, length;
};

std::vector<BassHit> bassFigure(Bass style, int span) {
    switch (style) {
        case Bass::Off: return {};
        case Bass::Whole: return {{0, 0, span}};
        case Bass::Offbeat: return {{2, 0, 2}, {6, 0, 2}, {10, 0, 2}, {14, 0, 2}};
        case Bass::Drive:
            return {{0, 0, 1}, {2, 0, 1}, {4, 12, 1}, {6, 0, 1}, {8, 0, 1}, {10, 12, 1}, {12, 0, 1}, {14, 7, 1}};
        case Bass::Sync: return {{0, 0, 2}, {3, 0, 2}, {6, 12, 2}, {10, 0, 2}, {12, 7, 2}};
        case Bass::Octave:
            return {{0, 0, 1}, {2, 12, 1}, {4, 0, 1}, {6, 12, 1}, {8, 0, 1}, {10, 12, 1}, {12, 0, 1}, {14, 12, 1}};
    }
    return {};
}

// Rows per chord: a bar, or the whole order when orders are shorter.
int chordSpan(const Section& s) { return std::min(kBar, *std::min_element(s.rows.begin(), s.rows.end())); }

void bassLine(Stream& s, const std::vector<Chord>& chords, Bass style, int span) {
    for (int start = 0, c = 0; start < s.p.rows; start += span, ++c) {
        int root = rootNote(chords[size_t(c) % chords.size()], noteNumber("g1"));
        for (BassHit hit : bassFigure(style, span)) {
            if (hit.row >= span) continue;
            put(s, start + hit.row, kBassCh, root + hit.interval, kBass, 48);
            if (hit.length < span) release(s, start + hit.row + hit.length, kBassCh);
        }
    }
}

// Three pad voices spread across the stereo field; after the first chord
// they glide to the next chord's notes instead of restarting, so the pad
// never breathes in mid-section.
void padChords(Stream& s, const std::vector<Chord>& chords, int volume, int span) {
    static const uint8_t kPanning[] = {0x30, 0x80, 0xD0};
    for (int start = 0, c = 0; start < s.p.rows; start += span, ++c) {
        std::vector<int> notes = voicing(chords[size_t(c) % chords.size()], noteNumber("e4"));
        for (int v = 0; v < 3; ++v) {
            if (start == 0) {
                put(s, start, kPadCh + v, notes[v], kPad, volume);
                effect(s, start, kPadCh + v, kSetPanning, kPanning[v]);
            } else {
                put(s, start, kPadCh + v, notes[v], 0, 0);
                effect(s, start, kPadCh + v, kTonePortamento, 0x20);
            }
        }
    }
}

// The arpeggio bounces between left and right, note by note.
void arpeggio(Stream& s, const std::vector<Chord>& chords, Arp style, int span) {
    if (style == Arp::Off) return;
    static const int kShape[] = {0, 1, 2, 3, 2, 1};
    int step = style == Arp::Eighth ? 2 : 1;
    for (int row = 0, i = 0; row < s.p.rows; row += step, ++i) {
        std::vector<int> tones = voicing(chords[size_t(row / span) % chords.size()], noteNumber("a4"));
        tones.push_back(tones[0] + 12);
        put(s, row, kArpCh, tones[kShape[i % 6]], kPluck, row % 4 == 0 ? 34 : 24);
        effect(s, row, kArpCh, kSetPanning, i % 2 ? 0xE0 : 0x20);
    }
}

void melody(Stream& s, const Melody& m, int base, bool echo) {
    constexpr int kEchoDelay = 3;
    for (const MelodyNote& n : parseMelody(m.notes)) {
        const int row = base + n.row;
        if (n.note == 0) {
            release(s, row, kLeadCh);
            if (echo) release(s, row + kEchoDelay, kEchoCh);
            continue;
        }
        put(s, row, kLeadCh, n.note, m.instrument, m.volume);
        effect(s, row, kLeadCh, kSetPanning, 0x68);
        if (m.instrument == kLead && n.length >= 6)
            for (int r = row + 3; r < row + n.length; ++r) effect(s, r, kLeadCh, kVibrato, 0x45);
        if (echo) {
            put(s, row + kEchoDelay, kEchoCh, n.note, m.instrument, m.volume / 2);
            effect(s, row + kEchoDelay, kEchoCh, kSetPanning, 0xE0);
        }
    }
}

int sectionRows(const Section& s) {
    int total = 0;
    for (int order = s.first; order <= s.last; ++order) total += s.rows[size_t(order - s.first) % s.rows.size()];
    return total;
}

xm::Pattern composeStream(const Section& s) {
    Stream st{xm::Pattern(sectionRows(s), kChannels), s.level};
    const int rows = st.p.rows, span = chordSpan(s);
    const std::vector<Chord> chords = parseProgression(s.progression);

    drums(st, s.kit, s.flags & kEndFill);
    if (s.bass == Bass::Off) release(st, 0, kBassCh);
    bassLine(st, chords, s.bass, span);
    if (s.padVolume > 0) padChords(st, chords, s.padVolume, span);
    else for (int v = 0; v < 3; ++v) release(st, 0, kPadCh + v);
    arpeggio(st, chords, s.arp, span);

    for (int base = 0, phrase = 0; !s.lead.empty() && base < rows; base += kPhrase, ++phrase)
        melody(st, s.lead[size_t(phrase) % s.lead.size()], base, s.flags & kLeadEcho);
    if (s.lead.empty()) release(st, 0, kLeadCh);
    if (s.lead.empty() || !(s.flags & kLeadEcho)) release(st, 0, kEchoCh);

    const int c4 = noteNumber("c4");
    if (s.flags & kStartCrash) put(st, 0, kCrashCh, c4, kCrash, 44);
    if (s.flags & kStartZap) put(st, 0, kZapCh, c4, kZap, 40);
    // The riser lasts two seconds: it ends on the downbeat of the next section.
    if (s.flags & kEndRiser) put(st, rows - int(std::lround(2.0 / rowSeconds(s.tempo))), kRiserCh, c4, kRiser, 48);
    if (s.flags & kEndRelease)
        for (int ch = kBassCh; ch <= kEchoCh; ++ch) release(st, rows - kBar, ch);  // bass, pad, lead, echo
    return st.p;
}

// The rows [from, from + count) of a section's stream as one order's
// pattern, with the section's tempo on its first row and, where the section
// asks, its global volume.
xm::Pattern cutOrder(const Section& s, const xm::Pattern& stream, int order, int from, int count) {
    xm::Pattern p(count, kChannels);
    for (int row = 0; row < count; ++row)
        for (int ch = 0; ch < kChannels; ++ch) p.at(row, ch) = stream.at(from + row, ch);
    Stream st{std::move(p), s.level};
    if (s.flags & kEveryCrash) put(st, 0, kCrashCh, noteNumber("c4"), kCrash, 44);
    effect(st, 0, kSpeedCh, kSetTempo, uint8_t(s.tempo.speed));
    effect(st, 0, kBpmCh, kSetTempo, uint8_t(s.tempo.bpm));
    if (order == s.first && (s.flags & kFullVolume)) effect(st, 0, kVolumeCh, kGlobalVolume, 64);
    if (order == s.last && (s.flags & kFadeOut))
        for (int row = 0; row < count; ++row)
            effect(st, row, kVolumeCh, kGlobalVolume, uint8_t(64 * (count - 1 - row) / (count - 1)));
    return std::move(st.p);
}

bool sameCells(const xm::Pattern& a, const xm::Pattern& b) {
    if (a.rows != b.rows || a.channels != b.channels) return false;
    for (size_t i = 0; i < a.cells.size(); ++i) {
        const xm::Cell &x = a.cells[i], &y = b.cells[i];
        if (x.note != y.note || x.instrument != y.instrument || x.volume != y.volume || x.effect != y.effect ||
            x.param != y.param)
            return false;
    }
    return true;
}

// Identical patterns are stored once and shared in the order list.
int addPattern(xm::Module& module, xm::Pattern pattern) {
    for (size_t i = 0; i < module.patterns.size(); ++i)
        if (sameCells(module.patterns[i], pattern)) return int(i);
    module.patterns.push_back(std::move(pattern));
    return int(module.patterns.size()) - 1;
}

}  // namespace

xm::Module composeSong() {
    xm::Module module;
    module.name = "glimmerhorn intro";
    module.channels = kChannels;
    module.restartPosition = kRestartOrder;
    module.speed = arrangement().front().tempo.speed;
    module.bpm = arrangement().front().tempo.bpm;
    module.instruments = synthInstruments();
    for (const Section& s : arrangement()) {
        const xm::Pattern stream = composeStream(s);
        for (int order = s.first, from = 0; order <= s.last; ++order) {
            const int count = s.rows[size_t(order - s.first) % s.rows.size()];
            module.orders.push_back(uint8_t(addPattern(module, cutOrder(s, stream, order, from, count))));
            from += count;
        }
    }
    return module;
}

// The mix figures go to the standard output and, with each order's start
// and loudness, into review/song-mix.txt.
bool writeSong(const std::string& dir) {
    const xm::Module song = composeSong();
    if (!xm::writeFile(song, dir + "/intro.xm")) return false;
    MixFigures mix;
    if (!measureMix(xm::encode(song), mix)) return false;
    std::printf("intro.xm %s\n", mixLine(mix).c_str());
    std::FILE* review = std::fopen((dir + "/review/song-mix.txt").c_str(), "w");
    if (!review) return false;
    std::fprintf(review, "%s\norder  rows  start s  length s  loudness LUFS\n", mixLine(mix).c_str());
    for (size_t order = 0; order < mix.orderStart.size(); ++order) {
        const double end = order + 1 < mix.orderStart.size() ? mix.orderStart[order + 1] : mix.seconds;
        std::fprintf(review, "%5zu  %4d  %7.2f  %8.2f  %13.1f\n", order, song.patterns[song.orders[order]].rows,
                     mix.orderStart[order], end - mix.orderStart[order], mix.orderLufs[order]);
    }
    return std::fclose(review) == 0;
}
