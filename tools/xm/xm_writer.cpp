/*
 * Serialises a Module into the FastTracker 2 extended module byte layout and writes it to a file.
 * encode appends everything to one little-endian byte buffer in a fixed order: the module header
 * with its order table, then each pattern as packed cells, then each instrument with its header,
 * its sample headers and its delta-coded 16-bit sample data. Pattern and instrument headers are
 * written before their size is settled, so the writer later patches a size field or pads with
 * zeros once the content length is known. Pattern keeps its cells row-major and reaches them
 * through at.
 */
#include "xm/xm_writer.h"

#include <algorithm>
#include <cstdio>

namespace xm {

// Allocates rows times channels default, empty cells. The product is taken in size_t.
Pattern::Pattern(int rowCount, int channelCount)
    : rows(rowCount), channels(channelCount), cells(size_t(rowCount) * channelCount) {}

// Row-major index without bounds checks. For example, row 2, channel 3 of an 8-channel pattern is
// cell 19.
Cell& Pattern::at(int row, int channel) { return cells[size_t(row) * channels + channel]; }
const Cell& Pattern::at(int row, int channel) const { return cells[size_t(row) * channels + channel]; }

namespace {

// All multibyte values are little-endian. For example, u16(0x0104) appends 04 then 01.
struct Bytes {
    std::vector<uint8_t> out;
    void u8(uint32_t v) { out.push_back(uint8_t(v)); }
    void u16(uint32_t v) { u8(v); u8(v >> 8); }
    void u32(uint32_t v) { u16(v); u16(v >> 16); }
    // Writes a fixed-width field: longer text is cut at width and shorter text is padded with zero
    // bytes.
    void text(const std::string& s, size_t width) {
        for (size_t i = 0; i < width; ++i) u8(i < s.size() ? uint8_t(s[i]) : 0);
    }
    void zeros(size_t n) { out.insert(out.end(), n, 0); }
    // Overwrites bytes already appended, so pos must lie inside out.
    void at32(size_t pos, uint32_t v) {
        for (int i = 0; i < 4; ++i) out[pos + i] = uint8_t(v >> (8 * i));
    }
    void at16(size_t pos, uint32_t v) {
        out[pos] = uint8_t(v);
        out[pos + 1] = uint8_t(v >> 8);
    }
};

void writeHeader(Bytes& b, const Module& m) {
    b.text("Extended Module: ", 17);
    b.text(m.name, 20);
    b.u8(0x1A);
    b.text("Glimmerhorn assetgen", 20);
    b.u16(0x0104);
    b.u32(276);  // header size, counted from this field
    b.u16(uint32_t(m.orders.size()));
    b.u16(uint32_t(m.restartPosition));
    b.u16(uint32_t(m.channels));
    b.u16(uint32_t(m.patterns.size()));
    b.u16(uint32_t(m.instruments.size()));
    b.u16(m.linearFrequencies ? 1 : 0);
    b.u16(uint32_t(m.speed));
    b.u16(uint32_t(m.bpm));
    // The order table is always 256 bytes, and entries past the list's end are zero.
    for (size_t i = 0; i < 256; ++i) b.u8(i < m.orders.size() ? m.orders[i] : 0);
}

// Packed cells: a lead byte with bit 7 set says which fields follow.
void writePattern(Bytes& b, const Pattern& p, int channels) {
    // The pattern header is 9 bytes: this 4-byte length, 1 packing byte, 2 bytes for the row count
    // and 2 for the packed size.
    b.u32(9);
    b.u8(0);
    b.u16(uint32_t(p.rows));
    // Remembers where the packed-size field sits, so it can be patched once the cells are written.
    size_t sizeAt = b.out.size();
    b.u16(0);
    size_t start = b.out.size();
    for (int row = 0; row < p.rows; ++row) {
        for (int ch = 0; ch < channels; ++ch) {
            // Channels beyond the pattern's own count are written as empty cells, so every pattern
            // carries the module's channel count.
            Cell c = ch < p.channels ? p.at(row, ch) : Cell{};
            // A field of 0 is treated as absent and dropped. For example, a cell with only note 49
            // and instrument 1 writes 0x83, 49, 1, and an empty cell writes just 0x80.
            uint8_t mask = 0x80;
            if (c.note) mask |= 1;
            if (c.instrument) mask |= 2;
            if (c.volume) mask |= 4;
            if (c.effect) mask |= 8;
            if (c.param) mask |= 16;
            b.u8(mask);
            if (c.note) b.u8(c.note);
            if (c.instrument) b.u8(c.instrument);
            if (c.volume) b.u8(c.volume);
            if (c.effect) b.u8(c.effect);
            if (c.param) b.u8(c.param);
        }
    }
    b.at16(sizeAt, uint32_t(b.out.size() - start));
}

void writeEnvelopePoints(Bytes& b, const Envelope& e) {
    // Always writes 12 points, which is 48 bytes. Missing points are zero and points past 12 are
    // not written.
    for (size_t i = 0; i < 12; ++i) {
        auto pt = i < e.points.size() ? e.points[i] : std::pair<uint16_t, uint16_t>{0, 0};
        b.u16(pt.first);
        b.u16(pt.second);
    }
}

// Bit 0 turns the envelope on, bit 1 marks a sustain point and bit 2 a loop. A loop needs both
// ends set.
uint8_t envelopeType(const Envelope& e) {
    uint8_t t = 0;
    if (e.enabled && !e.points.empty()) t |= 1;
    if (e.sustain >= 0) t |= 2;
    if (e.loopStart >= 0 && e.loopEnd >= 0) t |= 4;
    return t;
}

void writeInstrument(Bytes& b, const Instrument& ins) {
    // The header content is written and then zero-padded to this fixed size, counted from the size
    // field.
    constexpr uint32_t kInstrumentHeaderSize = 263;
    size_t start = b.out.size();
    b.u32(kInstrumentHeaderSize);
    b.text(ins.name, 22);
    b.u8(0);
    b.u16(uint32_t(ins.samples.size()));
    b.u32(40);  // sample header size
    // Writes 96 bytes, one sample index per note.
    for (uint8_t s : ins.sampleForNote) b.u8(s);
    writeEnvelopePoints(b, ins.volumeEnvelope);
    writeEnvelopePoints(b, ins.panningEnvelope);
    // The counts are capped at 12 to match the points written.
    b.u8(uint32_t(std::min<size_t>(ins.volumeEnvelope.points.size(), 12)));
    b.u8(uint32_t(std::min<size_t>(ins.panningEnvelope.points.size(), 12)));
    for (const Envelope* e : {&ins.volumeEnvelope, &ins.panningEnvelope}) {
        // A -1 index is written as 0. The type bits say whether the index is used.
        b.u8(uint32_t(std::max(e->sustain, 0)));
        b.u8(uint32_t(std::max(e->loopStart, 0)));
        b.u8(uint32_t(std::max(e->loopEnd, 0)));
    }
    b.u8(envelopeType(ins.volumeEnvelope));
    b.u8(envelopeType(ins.panningEnvelope));
    b.zeros(4);  // vibrato type, sweep, depth, rate
    b.u16(ins.fadeout);
    b.zeros(kInstrumentHeaderSize - (b.out.size() - start));

    for (const Sample& s : ins.samples) {
        // Lengths and loop bounds are in bytes, and each 16-bit frame is two bytes. For example,
        // 1000 frames is written as 2000.
        b.u32(uint32_t(s.data.size() * 2));
        b.u32(s.loopStart * 2);
        b.u32(s.loopLength * 2);
        b.u8(s.volume);
        b.u8(uint8_t(s.finetune));
        b.u8(uint8_t(s.loop) | 0x10);  // 16-bit data
        b.u8(s.panning);
        b.u8(uint8_t(s.relativeNote));
        b.u8(0);
        b.text(s.name, 22);
    }
    // All sample headers of an instrument come before all of its sample data.
    for (const Sample& s : ins.samples) {
        int16_t previous = 0;
        for (int16_t v : s.data) {
            // Each value is written as the difference from the one before, wrapping in 16 bits.
            // For example, data 100, 90 is written as 100 and then -10 (0xFFF6).
            b.u16(uint16_t(int16_t(v - previous)));
            previous = v;
        }
    }
}

}  // namespace

std::vector<uint8_t> encode(const Module& m) {
    Bytes b;
    writeHeader(b, m);
    for (const Pattern& p : m.patterns) writePattern(b, p, m.channels);
    for (const Instrument& ins : m.instruments) writeInstrument(b, ins);
    return b.out;
}

// Returns false if the file cannot be opened, the write is short or closing fails. Close is still
// attempted after a short write, and the file may be left partly written.
bool writeFile(const Module& module, const std::string& path) {
    std::vector<uint8_t> bytes = encode(module);
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    return std::fclose(f) == 0 && ok;
}

}  // namespace xm
