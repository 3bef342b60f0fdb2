// Writes the seed corpora in fuzz/corpus: small pictures of the formats the
// BMP loader knows, animation and palette files of telling sizes, and two
// small songs. Run from the source tree:
//   g++ -std=c++20 -Itools -Itests fuzz/make_seeds.cpp tools/xm/xm_writer.cpp \
//       tests/support/bmp_bytes.cpp $(pkg-config --cflags sdl) -o /tmp/make_seeds && /tmp/make_seeds
#include <cstdio>
#include <string>
#include <vector>

#include "support/bmp_bytes.h"
#include "xm/xm_writer.h"

namespace {

void save(const std::string& path, const std::vector<Uint8>& bytes) {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return;
    if (!bytes.empty()) std::fwrite(bytes.data(), bytes.size(), 1, f);
    std::fclose(f);
}

void put32(std::vector<Uint8>& b, size_t at, Uint32 v) {
    for (int i = 0; i < 4; ++i) b[at + size_t(i)] = Uint8(v >> (8 * i));
}

xm::Module song(int orders, int restart) {
    xm::Module m;
    m.channels = 2;
    m.restartPosition = restart;
    for (int o = 0; o < orders; ++o) m.orders.push_back(uint8_t(o % 2));
    for (int p = 0; p < 2; ++p) {
        xm::Pattern pattern(4, 2);
        pattern.at(0, p) = xm::Cell{uint8_t(49 + p), 1, 0x40, 0, 0};
        m.patterns.push_back(pattern);
    }
    xm::Sample square;
    for (int i = 0; i < 16; ++i) square.data.push_back(i < 8 ? 4000 : -4000);
    square.loop = xm::Sample::Forward;
    square.loopLength = 16;
    xm::Instrument instrument;
    instrument.samples.push_back(square);
    instrument.volumeEnvelope.enabled = true;
    instrument.volumeEnvelope.points = {{0, 64}, {8, 32}, {16, 0}};
    m.instruments.push_back(instrument);
    return m;
}

}  // namespace

int main() {
    const std::string p = "fuzz/corpus/picture/";
    save(p + "8bit-256.bmp", bmpBytes(4, 3, 8, 256));
    save(p + "8bit-16.bmp", bmpBytes(7, 2, 8, 16));
    save(p + "8bit-1.bmp", bmpBytes(3, 3, 8, 1));
    save(p + "8bit-no-table.bmp", bmpBytes(5, 2, 8, 0));
    save(p + "4bit.bmp", bmpBytes(5, 3, 4, 16));
    save(p + "1bit.bmp", bmpBytes(9, 2, 1, 2));
    save(p + "24bit.bmp", bmpBytes(3, 2, 24, 0));
    save(p + "32bit.bmp", bmpBytes(2, 2, 32, 0));
    std::vector<Uint8> topDown = bmpBytes(4, 2, 8, 4);
    put32(topDown, 22, Uint32(-2));
    save(p + "8bit-top-down.bmp", topDown);
    // Run-length coded: two rows of 4, a run and a literal, then the end.
    std::vector<Uint8> rle = bmpBytes(4, 2, 8, 4);
    rle.resize(14 + 40 + 16);
    put32(rle, 30, 1);  // BI_RLE8
    for (Uint8 byte : {4, 1, 0, 0, 0, 4, 0, 1, 2, 3, 0, 1}) rle.push_back(byte);
    put32(rle, 2, Uint32(rle.size()));
    put32(rle, 34, 12);
    save(p + "8bit-rle.bmp", rle);
    // The OS/2 header: 12 bytes, 16-bit sizes, three-byte colours.
    std::vector<Uint8> core = {'B', 'M', 0, 0, 0, 0, 0, 0, 0, 0, 32, 0, 0, 0, 12, 0, 0, 0, 8, 0, 2, 0, 1, 0, 1, 0,
                               0, 0, 0, 255, 255, 255, 0x55, 0, 0, 0, 0xaa, 0, 0, 0};
    put32(core, 2, Uint32(core.size()));
    save(p + "1bit-os2.bmp", core);

    const std::string a = "fuzz/corpus/animation/";
    save(a + "palette-size", std::vector<Uint8>(768, 0x20));
    save(a + "one-short", std::vector<Uint8>(767, 0x40));
    save(a + "one-frame-row", std::vector<Uint8>(320, 0x11));

    const std::string s = "fuzz/corpus/song/";
    save(s + "two-patterns.xm", xm::encode(song(3, 1)));
    save(s + "restart-past-end.xm", xm::encode(song(2, 7)));
    return 0;
}
