// Writes FastTracker 2 extended modules (.xm): patterns, instruments with
// 16-bit samples and envelopes, and the order list.
#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace xm {

constexpr uint8_t kNoteOff = 97;

struct Cell {
    uint8_t note = 0;        // 0 none, 1..96 (1 = C-0), kNoteOff
    uint8_t instrument = 0;  // 0 none, 1..128
    uint8_t volume = 0;      // volume column byte: 0 none, 0x10..0x50 set volume 0..64, ...
    uint8_t effect = 0;
    uint8_t param = 0;
};

struct Pattern {
    int rows = 64;
    int channels = 0;
    std::vector<Cell> cells;  // rows * channels, row-major
    Pattern() = default;
    Pattern(int rowCount, int channelCount);
    Cell& at(int row, int channel);
    const Cell& at(int row, int channel) const;
};

struct Sample {
    std::string name;
    std::vector<int16_t> data;
    enum Loop : uint8_t { NoLoop = 0, Forward = 1, PingPong = 2 } loop = NoLoop;
    uint32_t loopStart = 0;   // in sample frames
    uint32_t loopLength = 0;  // in sample frames
    uint8_t volume = 64;
    int8_t finetune = 0;
    uint8_t panning = 128;
    int8_t relativeNote = 0;  // semitones; 0 plays the data at 8363 Hz on C-4
};

struct Envelope {
    bool enabled = false;
    std::vector<std::pair<uint16_t, uint16_t>> points;  // (tick, value 0..64), at most 12
    int sustain = -1;                                    // point index or -1
    int loopStart = -1, loopEnd = -1;
};

struct Instrument {
    std::string name;
    std::vector<Sample> samples;
    std::array<uint8_t, 96> sampleForNote{};  // sample index per note
    Envelope volumeEnvelope, panningEnvelope;
    uint16_t fadeout = 0;
};

struct Module {
    std::string name;
    int channels = 8;
    int restartPosition = 0;
    int speed = 6;  // ticks per row
    int bpm = 125;
    bool linearFrequencies = true;
    std::vector<uint8_t> orders;
    std::vector<Pattern> patterns;
    std::vector<Instrument> instruments;
};

std::vector<uint8_t> encode(const Module& module);
bool writeFile(const Module& module, const std::string& path);

}  // namespace xm
