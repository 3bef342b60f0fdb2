// The capture tool, run as the user runs it: short captures read back with
// libavformat, repeated runs compared byte for byte, and bad command lines.
#include <gtest/gtest.h>
#include <png.h>
#include <sys/wait.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

extern "C" {
#include <libavformat/avformat.h>
}

#include "support/show_fixture.h"
#include "xm/xm_writer.h"

namespace {

const std::string kCapture = std::string(ASSET_DIR) + "/glimmerhorn-capture";

// A show folder with only what the shell itself loads: the end picture and
// a song of 16 short orders (0.48 s each) that restarts at order 0.
constexpr int kOrders = 16;

// Palette index of end-picture pixel (x, y): 8×8 blocks numbered across and three per block row
// down, folded into 20..219; for (17, 9) that is (2 + 3) % 200 + 20 = 25. The same function writes
// the picture and later checks the last captured frame.
Uint8 endPixel(int x, int y) { return Uint8((x / 8 + y / 8 * 3) % 200 + 20); }

// Builds the scratch show folder: the end picture as endansi.bmp and intro.xm, a song whose orders
// 0 to 15 each play their own pattern, so a logged order number tells exactly where the song is.
void makeShowFolder(const ScratchDir& dir) {
    ASSERT_TRUE(savePicture(dir.file("endansi.bmp"), 320, 200, endPixel, distinctColour));
    xm::Module song;
    song.channels = 2;
    song.speed = 3;
    xm::Instrument tone;
    xm::Sample wave;
    // A 64-sample square wave, half high and half low, looped forward over its whole length so the
    // note keeps sounding and the WAV is not silent.
    for (int i = 0; i < 64; ++i) wave.data.push_back(int16_t(i < 32 ? 12000 : -12000));
    wave.loop = xm::Sample::Forward;
    wave.loopLength = 64;
    tone.samples.push_back(wave);
    song.instruments.push_back(tone);
    for (int p = 0; p < kOrders; ++p) {
        xm::Pattern pattern(8, 2);
        // A rising note per pattern (37, 38, …) makes every order sound different in the captured
        // audio.
        pattern.at(0, 0).note = uint8_t(37 + p);
        pattern.at(0, 0).instrument = 1;
        song.patterns.push_back(pattern);
        song.orders.push_back(uint8_t(p));
    }
    ASSERT_TRUE(xm::writeFile(song, dir.file("intro.xm")));
}

// status stays -1 when system() itself failed or the child did not exit normally, so any test
// expecting 0 or 1 fails then.
struct CaptureRun {
    int status = -1;
    std::string err;
};

std::string slurp(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    std::stringstream s;
    s << f.rdbuf();
    return s.str();
}

// Runs the tool through the shell with --assets pointing at the scratch folder; paths are
// single-quoted, but args is spliced in as it stands so a test can pass several options. Standard
// error goes to capture.err and is read back whole.
CaptureRun capture(const ScratchDir& dir, const std::string& args) {
    const std::string errFile = dir.file("capture.err");
    const std::string command = "'" + kCapture + "' --assets '" + dir.path() + "' " + args + " 2> '" + errFile + "'";
    int raw = std::system(command.c_str());
    CaptureRun r;
    if (raw != -1 && WIFEXITED(raw)) r.status = WEXITSTATUS(raw);
    r.err = slurp(errFile);
    return r;
}

// One record of the --log file: frame number, milliseconds, order, row and scene name, separated
// by whitespace.
struct LogLine {
    long frame, ms;
    int order, row;
    std::string scene;
};

std::vector<LogLine> readLog(const std::string& path) {
    std::vector<LogLine> lines;
    std::istringstream in(slurp(path));
    // Reading stops at the first record that lacks any of the five fields.
    for (LogLine l; in >> l.frame >> l.ms >> l.order >> l.row >> l.scene;) lines.push_back(l);
    return lines;
}

struct MovieFacts {
    int streams = 0;
    int width = 0, height = 0;
    AVRational frameRate{0, 1};
    AVCodecID videoCodec = AV_CODEC_ID_NONE, audioCodec = AV_CODEC_ID_NONE;
    int sampleRate = 0, channels = 0;
    long videoPackets = 0;
    double videoSeconds = 0;  // from the first video frame to the end of the last
    double audioSeconds = 0;
};

// Opens the movie with libavformat and keeps the codec parameters of the video and audio streams
// it finds (the last of each kind), then reads every packet to count video packets and to measure
// each stream's span. If the file cannot be opened, all facts stay zero.
MovieFacts probe(const std::string& path) {
    MovieFacts m;
    AVFormatContext* movie = nullptr;
    if (avformat_open_input(&movie, path.c_str(), nullptr, nullptr) < 0) return m;
    avformat_find_stream_info(movie, nullptr);
    m.streams = int(movie->nb_streams);
    int video = -1, audio = -1;
    for (unsigned i = 0; i < movie->nb_streams; ++i) {
        const AVCodecParameters* p = movie->streams[i]->codecpar;
        if (p->codec_type == AVMEDIA_TYPE_VIDEO) {
            video = int(i);
            m.width = p->width;
            m.height = p->height;
            m.videoCodec = p->codec_id;
            m.frameRate = movie->streams[i]->avg_frame_rate;
        } else if (p->codec_type == AVMEDIA_TYPE_AUDIO) {
            audio = int(i);
            m.audioCodec = p->codec_id;
            m.sampleRate = p->sample_rate;
            m.channels = p->ch_layout.nb_channels;
        }
    }
    // Containers may shift every time stamp by the encoder's delay.
    double start[2] = {1e9, 1e9}, end[2] = {0, 0};
    AVPacket* packet = av_packet_alloc();
    while (av_read_frame(movie, packet) >= 0) {
        const int kind = packet->stream_index == video ? 0 : packet->stream_index == audio ? 1 : -1;
        const double unit = av_q2d(movie->streams[packet->stream_index]->time_base);
        if (kind == 0) ++m.videoPackets;
        if (kind >= 0) {
            start[kind] = std::min(start[kind], double(packet->pts) * unit);
            end[kind] = std::max(end[kind], double(packet->pts + packet->duration) * unit);
        }
        av_packet_unref(packet);
    }
    m.videoSeconds = end[0] - start[0];
    m.audioSeconds = end[1] - start[1];
    av_packet_free(&packet);
    avformat_close_input(&movie);
    return m;
}

// The indices and palette of an 8-bit paletted PNG.
struct PalettedPicture {
    int width = 0, height = 0;
    std::vector<Uint8> pixels;
    std::vector<png_color> palette;
};

// The file is opened and closed by the caller, away from libpng's longjmp.
PalettedPicture readPngFrom(std::FILE* f) {
    PalettedPicture p;
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_read_struct(&png, &info, nullptr);
        return PalettedPicture{};
    }
    png_init_io(png, f);
    png_read_png(png, info, PNG_TRANSFORM_IDENTITY, nullptr);
    // Only 8-bit paletted images are read; anything else returns width and height 0 and no pixels,
    // so the callers' size checks fail.
    if (png_get_color_type(png, info) == PNG_COLOR_TYPE_PALETTE && png_get_bit_depth(png, info) == 8) {
        p.width = int(png_get_image_width(png, info));
        p.height = int(png_get_image_height(png, info));
        png_bytepp rows = png_get_rows(png, info);
        for (int y = 0; y < p.height; ++y) p.pixels.insert(p.pixels.end(), rows[y], rows[y] + p.width);
        png_colorp colours = nullptr;
        int count = 0;
        png_get_PLTE(png, info, &colours, &count);
        p.palette.assign(colours, colours + count);
    }
    png_destroy_read_struct(&png, &info, nullptr);
    return p;
}

PalettedPicture readPng(const std::string& path) {
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return PalettedPicture{};
    PalettedPicture p = readPngFrom(f);
    std::fclose(f);
    return p;
}

// Counts sample frames assuming the 44-byte header with the data chunk at offset 36 and 4 bytes
// per frame (16-bit stereo): 44 + 176400 bytes gives 44100. Any other layout returns -1.
long wavSampleFrames(const std::string& path) {
    const std::string bytes = slurp(path);
    if (bytes.size() < 44 || bytes.compare(0, 4, "RIFF") != 0 || bytes.compare(36, 4, "data") != 0) return -1;
    return long(bytes.size() - 44) / 4;
}

// True if any byte after the 44-byte header is not zero.
bool wavHasSound(const std::string& path) {
    const std::string bytes = slurp(path);
    for (size_t i = 44; i < bytes.size(); ++i)
        if (bytes[i] != 0) return true;
    return false;
}

// Frame count, movie and log agree; the sound is exactly as long as the frames.
void expectConsistent(const MovieFacts& m, const std::vector<LogLine>& log, long wavFrames, int fps) {
    ASSERT_FALSE(log.empty());
    EXPECT_EQ(m.streams, 2);
    EXPECT_EQ(m.videoCodec, AV_CODEC_ID_H264);
    EXPECT_EQ(m.audioCodec, AV_CODEC_ID_AAC);
    EXPECT_EQ(m.sampleRate, 44100);
    EXPECT_EQ(m.channels, 2);
    // Comparing num with fps·den accepts any equal fraction, such as 60/1 or 120/2.
    EXPECT_EQ(m.frameRate.num, fps * m.frameRate.den);
    EXPECT_EQ(m.videoPackets, long(log.size()));
    for (size_t i = 0; i < log.size(); ++i) {
        EXPECT_EQ(log[i].frame, long(i));
        // Integer milliseconds, rounded down: at 30 fps frame 1 is 33 and frame 2 is 66.
        EXPECT_EQ(log[i].ms, long(i) * 1000 / fps);
    }
    const double seconds = double(log.size()) / fps;
    EXPECT_NEAR(m.videoSeconds, seconds, 0.002) << "Matroska counts in milliseconds";
    EXPECT_NEAR(m.audioSeconds, seconds, 0.03) << "AAC frames are 1024 samples";
    // The WAV must hold exactly the frames' share of 44100 Hz, rounded down: 29 frames at 30 fps
    // give 42630.
    EXPECT_EQ(wavFrames, long(log.size()) * 44100 / fps);
}

TEST(CaptureTest, StopOrderEndsTheFilesWhenTheSongGetsThere) {
    ScratchDir dir;
    makeShowFolder(dir);
    // Square aspect at scale 2 doubles the 320×200 picture, hence 640×400.
    CaptureRun r = capture(dir, "--aspect square --scale 2 --fps 30 --start-order 11 --stop-order 13 --log run.log --wav run.wav out.mp4");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.err.find("seed 1"), std::string::npos) << r.err;

    const std::vector<LogLine> log = readLog(dir.file("run.log"));
    const MovieFacts m = probe(dir.file("out.mp4"));
    expectConsistent(m, log, wavSampleFrames(dir.file("run.wav")), 30);
    EXPECT_EQ(m.width, 640);
    EXPECT_EQ(m.height, 400);
    EXPECT_TRUE(wavHasSound(dir.file("run.wav")));
    // Two orders of 0.48 s, ended on the first frame that hears order 13.
    EXPECT_EQ(log.front().order, 11);
    EXPECT_EQ(log.back().order, 12);
    // Orders 11 and 12 last 0.96 s, which at 30 fps is 28.8 frames; the tolerance of 2 allows for
    // where the first and last frames fall.
    EXPECT_NEAR(double(log.size()), 0.96 * 30, 2);
    EXPECT_EQ(log.back().scene, "showMain");
}

TEST(CaptureTest, StartNearTheEndRunsToTheShowsOwnExit) {
    ScratchDir dir;
    makeShowFolder(dir);
    // No --fps, --aspect or --scale: the checks below expect 60 fps and 1440×1080.
    CaptureRun r = capture(dir, "--start-order 14 --log run.log --wav run.wav out.mkv");
    ASSERT_EQ(r.status, 0) << r.err;
    const std::vector<LogLine> log = readLog(dir.file("run.log"));
    const MovieFacts m = probe(dir.file("out.mkv"));
    expectConsistent(m, log, wavSampleFrames(dir.file("run.wav")), 60);
    EXPECT_EQ(m.width, 1440);
    EXPECT_EQ(m.height, 1080);
    // The end wait lasts until the song has wrapped round to order 0, and
    // looks at the order every 100 ms.
    EXPECT_EQ(log.front().order, 14);
    const auto wrapped = std::find_if(log.begin(), log.end(), [](const LogLine& l) { return l.order == 0; });
    ASSERT_NE(wrapped, log.end());
    EXPECT_EQ(wrapped[-1].order, 15);
    // At 60 fps, 100 ms is 6 frames, so the exit must come within one check after the wrap.
    EXPECT_LE(log.end() - wrapped, 6);
    // Orders 14 and 15 take 0.96 s, about 57.6 frames at 60 fps, before order 0.
    EXPECT_NEAR(double(wrapped - log.begin()), 0.96 * 60, 2);
}

TEST(CaptureTest, SameOptionsGiveTheSameFramesAndSound) {
    ScratchDir dir;
    makeShowFolder(dir);
    const std::string options = "--aspect square --scale 1 --start-order 14 --seed 7 ";
    for (const char* run : {"a", "b"}) {
        const std::string r = run;
        // Each run writes its PNG frames into its own folder, a or b, and its WAV beside it.
        CaptureRun result = capture(dir, options + "--frames " + r + " --wav " + r + ".wav " + r + ".mp4");
        ASSERT_EQ(result.status, 0) << result.err;
        EXPECT_NE(result.err.find("seed 7"), std::string::npos) << result.err;
    }
    EXPECT_EQ(slurp(dir.file("a.wav")), slurp(dir.file("b.wav")));
    EXPECT_TRUE(wavHasSound(dir.file("a.wav")));
    // Frame count derived from the WAV length at the default 60 fps: 44100 samples per second.
    const long frames = wavSampleFrames(dir.file("a.wav")) * 60 / 44100;
    ASSERT_GT(frames, 10);
    char name[32];
    for (long n = 0; n <= frames; ++n) {
        std::snprintf(name, sizeof name, "/frame%06ld.png", n);
        const std::string a = slurp(dir.file("a") + name);
        // A missing file reads as empty, so this checks that frames 0 to frames-1 exist and that
        // none is written after them.
        EXPECT_EQ(a.empty(), n == frames) << name;
        EXPECT_EQ(a, slurp(dir.file("b") + name)) << name;
    }
    // The last frame is the end picture, index for index, with its palette.
    std::snprintf(name, sizeof name, "/frame%06ld.png", frames - 1);
    const PalettedPicture last = readPng(dir.file("a") + name);
    ASSERT_EQ(last.width, 320);
    ASSERT_EQ(last.height, 200);
    ASSERT_EQ(last.palette.size(), 256u);
    for (int y = 0; y < 200; y += 7)
        for (int x = 0; x < 320; x += 5) ASSERT_EQ(last.pixels[y * 320 + x], endPixel(x, y)) << x << "," << y;
    for (int i = 0; i < 256; ++i) {
        const SDL_Color c = distinctColour(i);
        EXPECT_EQ(last.palette[i].red, c.r);
        EXPECT_EQ(last.palette[i].green, c.g);
        EXPECT_EQ(last.palette[i].blue, c.b);
    }
}

// One refused command line: name gives the test its name, says is a piece the error line must
// contain.
struct BadCommand {
    const char* name;
    std::string args;
    const char* says;
};

// Lets gtest print a failing parameter as its command line.
void PrintTo(const BadCommand& c, std::ostream* os) { *os << c.args; }

class CaptureRefusesTest : public ::testing::TestWithParam<BadCommand> {};

TEST_P(CaptureRefusesTest, WithOneClearLineAndStatusOne) {
    ScratchDir dir;
    makeShowFolder(dir);
    CaptureRun r = capture(dir, GetParam().args);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err.rfind("glimmerhorn-capture: ", 0), 0u) << r.err;
    EXPECT_NE(r.err.find(GetParam().says), std::string::npos) << r.err;
    // The prefix, the message and exactly one newline: a single error line and nothing else on
    // standard error.
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
}

// Each case is rejected before any output is made, including outputs in a folder that does not
// exist and an order past the song's 16 orders.
INSTANTIATE_TEST_SUITE_P(
    Commands, CaptureRefusesTest,
    ::testing::Values(BadCommand{"unknownOption", "--colour red out.mp4", "unknown option --colour"},
                      BadCommand{"noOutput", "--fps 30", "no output file"},
                      BadCommand{"otherContainer", "out.avi", ".mp4 or .mkv"},
                      BadCommand{"zeroFps", "--fps 0 out.mp4", "--fps needs a whole number"},
                      BadCommand{"fpsNotANumber", "--fps=fast out.mp4", "--fps needs a whole number"},
                      BadCommand{"missingValue", "out.mp4 --seed", "--seed needs a number"},
                      BadCommand{"badAspect", "--aspect 16:9 out.mp4", "--aspect must be"},
                      BadCommand{"unknownPreset", "--preset quick out.mp4", "--preset must be one of"},
                      BadCommand{"scaleWithoutSquare", "--scale 3 out.mp4", "--scale needs --aspect square"},
                      BadCommand{"stopBeforeStart", "--start-order 12 --stop-order 12 out.mp4", "--stop-order must be above"},
                      BadCommand{"startPastTheSong", "--start-order 16 out.mp4", "past the song's last order 15"},
                      BadCommand{"unwritableOutput", "/nonexistent-folder/out.mp4", "cannot write /nonexistent-folder/out.mp4"},
                      BadCommand{"unwritableWav", "--wav /nonexistent-folder/a.wav out.mp4", "cannot write /nonexistent-folder/a.wav"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
