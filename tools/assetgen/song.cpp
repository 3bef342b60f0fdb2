// The show's song: A minor, 130 BPM at speed 6 (four rows to a beat, one
// 64-row pattern is four bars, 7.38 s). Each order of the song is described by
// the section it belongs to; the sections follow the scenes of the show.
#include "assetgen/song.h"

#include <string>
#include <vector>

#include "assetgen/song_notation.h"
#include "assetgen/synth_instruments.h"

namespace {

constexpr int kRows = 64;
constexpr int kBar = 16;
constexpr int kRestartOrder = 4;

// The pad takes three channels, one per chord voice.
enum Channel { kKickCh, kSnareCh, kHatCh, kOpenHatCh, kCrashCh, kBassCh, kPadCh, kLeadCh = kPadCh + 3, kEchoCh,
               kArpCh, kRiserCh, kZapCh, kChannels };

// XM effect numbers used by the patterns.
constexpr uint8_t kTonePortamento = 0x03, kVibrato = 0x04, kSetPanning = 0x08;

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
        case Kit::Pulse: return {"o...o...o...o...", "", "", ""};
        case Kit::Steady: return {"X...X...X...X...", "", "o.x.o.x.o.x.o.x.", ""};
        case Kit::FourFloor: return {"X...X...X...X...", "....x.......x...", "o.x.o.x.o.x.o.x.", ""};
        case Kit::Full: return {"X...X...X...X...", "....X.......X...", "oo.ooo.ooo.ooo.o", "..x...x...x...x."};
        case Kit::Halftime: return {"X.....x...X.....", "........X.......", "x.o.x.o.x.o.x.o.", "..............x."};
        case Kit::Breakbeat: return {"X.x...x..Xx.....", "....X..o.o..X..o", "xoxoxoxoxoxoxoxo", ".......x......x."};
        case Kit::Bouncy: return {"X..x..X.X..x..X.", "....X.......X...", "..x...x...x...x.", ""};
    }
    return {"", "", "", ""};
}

constexpr DrumBar kFillBar = {"X.......X.......", "x.x.x.x.xxxxXXXX", "", ""};

struct Melody {
    const char* notes;
    int instrument;
    int volume;
};

// Themes, one pattern each. A and C sit on "Am F C G" and "Dm C Bb A",
// B on "F G Em Am", D (played on the pluck) on "C G Am F".
const Melody kThemeA1 = {"e5/6 d5/2 c5/4 b4/4  c5/6 a4/2 a4/4 c5/4  e5/6 g5/2 e5/4 d5/4  d5/8 b4/4 g4/4", kLead, 52};
const Melody kThemeA2 = {"e5/6 d5/2 c5/4 e5/4  f5/6 e5/2 c5/4 a4/4  g5/6 e5/2 c5/4 e5/4  d5/12 -/4", kLead, 52};
const Melody kThemeB1 = {"a5/4 g5/4 f5/4 c5/4  d5/6 b4/2 g5/8  e5/4 g5/4 b5/4 g5/4  a5/16", kLead, 48};
const Melody kThemeB2 = {"c6/4 a5/4 f5/4 a5/4  b5/6 g5/2 d5/8  e5/6 b4/2 e5/4 g5/4  a5/12 -/4", kLead, 48};
const Melody kThemeC1 = {"d5/4 f5/4 a5/6 f5/2  e5/4 g5/4 c5/8  d5/4 f5/4 a#4/6 d5/2  c#5/4 e5/4 a4/8", kLead, 50};
const Melody kThemeC2 = {"a5/6 g5/2 f5/4 d5/4  g5/6 e5/2 c5/8  f5/6 d5/2 a#4/4 d5/4  e5/12 -/4", kLead, 50};
const Melody kThemeD1 = {"c5/2 e5/2 g5/2 e5/2 c6/4 g5/4  b4/2 d5/2 g5/2 d5/2 b5/4 g5/4  "
                         "a4/2 c5/2 e5/2 c5/2 a5/4 e5/4  f5/2 a5/2 c6/2 a5/2 f5/8", kPluck, 50};
const Melody kThemeD2 = {"e5/4 g5/2 c6/2 -/2 g5/2 e5/4  d5/4 g5/2 b5/2 -/2 g5/2 d5/4  "
                         "c5/4 e5/2 a5/2 -/2 e5/2 c5/4  c5/2 f5/2 a5/2 c6/2 a5/4 -/4", kPluck, 50};
const Melody kHintB1 = {kThemeB1.notes, kLead, 36};
const Melody kHintB2 = {kThemeB2.notes, kLead, 36};
const Melody kOutroA1 = {kThemeA1.notes, kLead, 34};
const Melody kSilence = {nullptr, 0, 0};

const char* const kHome = "Am F C G";
const char* const kLift = "F G Em Am";
const char* const kDark = "Dm C Bb A";
const char* const kBright = "C G Am F";

enum Flags : unsigned {
    kStartCrash = 1,  // crash cymbal on the first row of the section
    kStartZap = 2,    // falling sweep on the first row of the section
    kEndFill = 4,     // snare fill in the last bar of the section
    kEndRiser = 8,    // noise riser into the next section
    kLeadEcho = 16,   // lead echoed three rows later, panned left
    kEndRelease = 32, // everything released in the last bar
    kEveryCrash = 64  // crash cymbal on the first row of every order
};

struct Section {
    int first, last;  // orders, inclusive
    const char* progression;
    Kit kit;
    Bass bass;
    int padVolume;  // 0: no pad
    Arp arp;
    std::vector<Melody> lead;  // one per order, repeated
    unsigned flags;
};

// The arrangement, order by order, following the scenes it accompanies.
const std::vector<Section>& arrangement() {
    static const std::vector<Section> sections = {
        // opening under the wipes and the ship
        {0, 1, kHome, Kit::None, Bass::Off, 40, Arp::Off, {}, 0},
        {2, 3, kHome, Kit::None, Bass::Off, 44, Arp::Eighth, {}, kEndRiser},
        // build through the logos and the slideshow
        {4, 7, kHome, Kit::Pulse, Bass::Whole, 44, Arp::Sixteenth, {}, kStartCrash},
        {8, 11, kHome, Kit::Steady, Bass::Offbeat, 42, Arp::Sixteenth, {}, 0},
        {12, 15, kLift, Kit::FourFloor, Bass::Offbeat, 40, Arp::Eighth, {kHintB1, kHintB2}, kStartCrash},
        {16, 17, kHome, Kit::Full, Bass::Drive, 40, Arp::Sixteenth, {}, kStartCrash},
        {18, 18, kHome, Kit::None, Bass::Whole, 44, Arp::Eighth, {}, kEndFill | kEndRiser},
        // main theme under the starfield
        {19, 22, kHome, Kit::Full, Bass::Drive, 36, Arp::Off, {kThemeA1, kThemeA2}, kStartCrash},
        {23, 26, kLift, Kit::Full, Bass::Drive, 36, Arp::Eighth, {kThemeB1, kThemeB2}, kStartCrash},
        {27, 30, kHome, Kit::Full, Bass::Sync, 36, Arp::Sixteenth, {kThemeA1, kThemeA2}, kStartCrash},
        {31, 34, kLift, Kit::Full, Bass::Sync, 36, Arp::Sixteenth, {kThemeB1, kThemeB2}, kStartCrash | kLeadEcho},
        {35, 38, kHome, Kit::Full, Bass::Drive, 36, Arp::Sixteenth, {kThemeA1, kThemeA2}, kStartCrash | kLeadEcho},
        {39, 39, kHome, Kit::Full, Bass::Drive, 36, Arp::Sixteenth, {}, kEndFill | kEndRiser},
        // line bouncer
        {40, 43, kDark, Kit::Halftime, Bass::Sync, 38, Arp::Sixteenth, {}, kEveryCrash | kStartZap},
        {44, 49, kDark, Kit::Halftime, Bass::Sync, 36, Arp::Eighth, {kThemeC1, kThemeC2},
         kEveryCrash | kLeadEcho | kEndFill},
        // greetings
        {50, 53, kLift, Kit::FourFloor, Bass::Offbeat, 38, Arp::Eighth, {kThemeB1, kThemeB2}, kStartCrash},
        {54, 58, kHome, Kit::Full, Bass::Drive, 36, Arp::Sixteenth, {kThemeA1, kThemeA2}, kStartCrash | kLeadEcho | kEndFill},
        // bouncing duck
        {59, 62, kBright, Kit::Bouncy, Bass::Octave, 32, Arp::Off, {kThemeD1, kThemeD2}, kStartCrash},
        // picture pair: a breakdown
        {63, 64, kHome, Kit::None, Bass::Whole, 44, Arp::Off, {kThemeA1, kThemeA2}, kStartZap | kLeadEcho | kEndRiser},
        // noise
        {65, 67, kDark, Kit::Breakbeat, Bass::Drive, 32, Arp::Sixteenth, {}, kStartCrash | kEndRiser},
        // mosaic
        {68, 69, kHome, Kit::Steady, Bass::Drive, 0, Arp::Sixteenth, {}, kStartZap},
        // Julia-set flight: the themes once more, everything in
        {70, 71, kHome, Kit::Full, Bass::Drive, 36, Arp::Sixteenth, {kThemeA1, kThemeA2}, kStartCrash | kLeadEcho},
        {72, 73, kLift, Kit::Full, Bass::Sync, 36, Arp::Sixteenth, {kThemeB1, kThemeB2}, kStartCrash | kLeadEcho},
        {74, 76, kHome, Kit::Full, Bass::Drive, 36, Arp::Sixteenth, {kThemeA1, kThemeA2}, kStartCrash | kLeadEcho | kEndFill},
        // Lissajous curve
        {77, 78, kBright, Kit::Steady, Bass::Whole, 40, Arp::Off, {kThemeD1, kThemeD2}, kStartCrash},
        // outro over the end picture, then the song restarts at order 4
        {79, 80, kHome, Kit::None, Bass::Whole, 40, Arp::Eighth, {kOutroA1, kSilence}, kStartZap},
        {81, 81, "Am", Kit::None, Bass::Whole, 40, Arp::Off, {}, kEndRelease},
    };
    return sections;
}

uint8_t volumeByte(int volume) { return uint8_t(0x10 + volume); }

void put(xm::Pattern& p, int row, int channel, int note, int instrument, int volume) {
    if (row < 0 || row >= kRows) return;
    xm::Cell& c = p.at(row, channel);
    c.note = uint8_t(note);
    c.instrument = uint8_t(instrument);
    c.volume = volume > 0 ? volumeByte(volume) : 0;
}

void release(xm::Pattern& p, int row, int channel) {
    if (row < 0 || row >= kRows) return;
    xm::Cell& c = p.at(row, channel);
    c = xm::Cell{};
    c.note = xm::kNoteOff;
}

void effect(xm::Pattern& p, int row, int channel, uint8_t fx, uint8_t param) {
    if (row < 0 || row >= kRows) return;
    p.at(row, channel).effect = fx;
    p.at(row, channel).param = param;
}

void drumLine(xm::Pattern& p, int bar, int channel, int instrument, const char* steps) {
    std::vector<int> volumes = parseSteps(steps);
    for (int step = 0; step < int(volumes.size()); ++step)
        if (volumes[step]) put(p, bar * kBar + step, channel, noteNumber("c4"), instrument, volumes[step]);
}

void drums(xm::Pattern& p, Kit kit, bool fill) {
    for (int bar = 0; bar < kRows / kBar; ++bar) {
        DrumBar d = fill && bar == 3 ? kFillBar : drumBar(kit);
        drumLine(p, bar, kKickCh, kKick, d.kick);
        drumLine(p, bar, kSnareCh, kSnare, d.snare);
        drumLine(p, bar, kHatCh, kClosedHat, d.hat);
        drumLine(p, bar, kOpenHatCh, kOpenHat, d.openHat);
    }
}

// Bass figures: (row within the chord, interval above the root, length).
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

void bassLine(xm::Pattern& p, const std::vector<Chord>& chords, Bass style) {
    int span = kRows / int(chords.size());
    for (size_t c = 0; c < chords.size(); ++c) {
        int root = rootNote(chords[c], noteNumber("e1"));
        int figureRows = style == Bass::Whole ? span : kBar;
        for (int start = 0; start < span; start += figureRows) {
            for (BassHit hit : bassFigure(style, span)) {
                int row = int(c) * span + start + hit.row;
                put(p, row, kBassCh, root + hit.interval, kBass, 48);
                if (hit.length < span) release(p, row + hit.length, kBassCh);
            }
        }
    }
}

// Three pad voices; after the first chord they glide to the next chord's
// notes instead of restarting, so the pad never breathes in mid-pattern.
void padChords(xm::Pattern& p, const std::vector<Chord>& chords, int volume) {
    static const uint8_t kPanning[] = {0x50, 0x80, 0xB0};
    int span = kRows / int(chords.size());
    for (size_t c = 0; c < chords.size(); ++c) {
        std::vector<int> notes = voicing(chords[c], noteNumber("e4"));
        for (int v = 0; v < 3; ++v) {
            int row = int(c) * span;
            if (c == 0) {
                put(p, row, kPadCh + v, notes[v], kPad, volume);
                effect(p, row, kPadCh + v, kSetPanning, kPanning[v]);
            } else {
                put(p, row, kPadCh + v, notes[v], 0, 0);
                effect(p, row, kPadCh + v, kTonePortamento, 0x20);
            }
        }
    }
}

void arpeggio(xm::Pattern& p, const std::vector<Chord>& chords, Arp style) {
    if (style == Arp::Off) return;
    static const int kShape[] = {0, 1, 2, 3, 2, 1};
    int step = style == Arp::Eighth ? 2 : 1;
    int span = kRows / int(chords.size());
    for (int row = 0, i = 0; row < kRows; row += step, ++i) {
        std::vector<int> tones = voicing(chords[row / span], noteNumber("a4"));
        tones.push_back(tones[0] + 12);
        put(p, row, kArpCh, tones[kShape[i % 6]], kPluck, row % 4 == 0 ? 34 : 24);
    }
}

void melody(xm::Pattern& p, const Melody& m, bool echo) {
    constexpr int kEchoDelay = 3;
    for (const MelodyNote& n : parseMelody(m.notes)) {
        if (n.note == 0) {
            release(p, n.row, kLeadCh);
            if (echo) release(p, n.row + kEchoDelay, kEchoCh);
            continue;
        }
        put(p, n.row, kLeadCh, n.note, m.instrument, m.volume);
        if (m.instrument == kLead && n.length >= 6)
            for (int row = n.row + 3; row < n.row + n.length; ++row) effect(p, row, kLeadCh, kVibrato, 0x45);
        if (echo) {
            put(p, n.row + kEchoDelay, kEchoCh, n.note, m.instrument, m.volume * 2 / 5);
            effect(p, n.row + kEchoDelay, kEchoCh, kSetPanning, 0x40);
        }
    }
}

xm::Pattern composePattern(const Section& s, int order) {
    xm::Pattern p(kRows, kChannels);
    const std::vector<Chord> chords = parseProgression(s.progression);
    const bool first = order == s.first, last = order == s.last;

    drums(p, s.kit, last && (s.flags & kEndFill));
    if (s.bass == Bass::Off) release(p, 0, kBassCh);
    bassLine(p, chords, s.bass);
    if (s.padVolume > 0) padChords(p, chords, s.padVolume);
    else for (int v = 0; v < 3; ++v) release(p, 0, kPadCh + v);
    arpeggio(p, chords, s.arp);

    const Melody* lead = s.lead.empty() ? nullptr : &s.lead[(order - s.first) % s.lead.size()];
    if (lead && lead->notes) {
        melody(p, *lead, s.flags & kLeadEcho);
        if (!(s.flags & kLeadEcho)) release(p, 0, kEchoCh);
    } else {
        release(p, 0, kLeadCh);
        release(p, 0, kEchoCh);
    }

    const int c4 = noteNumber("c4");
    if ((first && (s.flags & kStartCrash)) || (s.flags & kEveryCrash)) put(p, 0, kCrashCh, c4, kCrash, 44);
    if (first && (s.flags & kStartZap)) put(p, 0, kZapCh, c4, kZap, 40);
    // The riser lasts about 18 rows: it ends on the downbeat of the next order.
    if (last && (s.flags & kEndRiser)) put(p, kRows - 18, kRiserCh, c4, kRiser, 48);
    if (last && (s.flags & kEndRelease))
        for (int ch = kBassCh; ch <= kEchoCh; ++ch) release(p, kRows - kBar, ch);  // bass, pad, lead, echo
    return p;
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
    module.speed = 6;
    module.bpm = 130;
    module.instruments = synthInstruments();
    for (const Section& s : arrangement())
        for (int order = s.first; order <= s.last; ++order)
            module.orders.push_back(uint8_t(addPattern(module, composePattern(s, order))));
    return module;
}

bool writeSong(const std::string& dir) { return xm::writeFile(composeSong(), dir + "/intro.xm"); }
