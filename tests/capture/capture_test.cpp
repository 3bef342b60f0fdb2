// The capture tool, run as the user runs it: short captures read back with
// libavformat, repeated runs compared byte for byte, and bad command lines.
#include <gtest/gtest.h>
#include <png.h>
#include <sys/wait.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

extern "C" {
#include <libavformat/avformat.h>
}

#include <libopenmpt/libopenmpt.hpp>

#include "support/show_fixture.h"
#include "support/test_songs.h"
#include "xm/xm_writer.h"

namespace {

// The capture tool's path, built beside the show's files. Every test runs it as a separate process
// through the shell.
const std::string kCapture = std::string(ASSET_DIR) + "/glimmerhorn-capture";

// The show's own folder, as built; the song's orders are read from it.
const std::string kShow = ASSET_DIR;

// Parses the show's song with libopenmpt, or gives null when parsing throws. The log stream is
// static so that it outlives the returned module it was handed to, and it keeps the library's
// messages out of the test output.
std::unique_ptr<openmpt::module> loadSong() {
    const std::string bytes = slurp(kShow + "/intro.xm");
    static std::ostringstream quiet;
    try {
        return std::make_unique<openmpt::module>(bytes.data(), bytes.size(), quiet);
    } catch (const std::exception&) {
        return nullptr;
    }
}

// Index of the song's last order, or -1 if the song cannot be loaded.
int lastOrder() {
    auto song = loadSong();
    return song ? song->get_num_orders() - 1 : -1;
}

// Rows of the pattern that the order plays, or -1 without a song.
int rowsOf(int order) {
    auto song = loadSong();
    return song ? song->get_pattern_num_rows(song->get_order_pattern(order)) : -1;
}

struct CaptureRun {
    // Stays -1 unless the process exited normally.
    int status = -1;
    std::string err;
};

// `shell` runs first in the same shell, to set limits for the capture.
CaptureRun capture(const ScratchDir& dir, const std::string& args, const std::string& assets = kShow,
                   const std::string& shell = "") {
    // Arguments are pasted unquoted so the shell splits them; the tool, the assets folder and the
    // error file are single-quoted. With shell set to "ulimit -f 64; " the limit applies to the
    // tool started after it.
    const std::string errFile = dir.file("capture.err");
    const std::string command =
        shell + "'" + kCapture + "' --assets '" + assets + "' " + args + " 2> '" + errFile + "'";
    int raw = std::system(command.c_str());
    CaptureRun r;
    // A run killed by a signal keeps status -1, which no test expects.
    if (raw != -1 && WIFEXITED(raw)) r.status = WEXITSTATUS(raw);
    r.err = slurp(errFile);
    return r;
}

struct LogLine {
    long frame, ms;
    int order, row;
    std::string scene;
};

// Each line holds frame, milliseconds, order, row and scene, separated by white space. Reading
// stops at the first line that does not parse.
std::vector<LogLine> readLog(const std::string& path) {
    std::vector<LogLine> lines;
    std::istringstream in(slurp(path));
    for (LogLine l; in >> l.frame >> l.ms >> l.order >> l.row >> l.scene;) lines.push_back(l);
    return lines;
}

// Fields left at zero mean nothing of that kind was found.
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

// Opens the movie with libavformat and reads every packet. The last video and audio streams found
// give the codecs and formats, and video packets are counted. Each stream's length runs from its
// earliest time stamp to the latest end of a packet. A file that will not open gives the zeroed
// facts.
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
        // Packets of any other stream are ignored.
        const int kind = packet->stream_index == video ? 0 : packet->stream_index == audio ? 1 : -1;
        const double unit = av_q2d(movie->streams[packet->stream_index]->time_base);
        if (kind == 0) ++m.videoPackets;
        if (kind >= 0) {
            // Seconds are time stamps times the stream's time base: at 1/1000, a packet at 1000
            // lasting 33 spans 1.000 to 1.033.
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
    // Every libpng error jumps back here and gives an empty picture, after libpng's structures are
    // freed.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_read_struct(&png, &info, nullptr);
        return PalettedPicture{};
    }
    png_init_io(png, f);
    // The identity transform keeps the stored indices rather than expanding them to colours.
    png_read_png(png, info, PNG_TRANSFORM_IDENTITY, nullptr);
    // Only 8-bit paletted pictures are read; any other kind leaves size, pixels and palette empty.
    if (png_get_color_type(png, info) == PNG_COLOR_TYPE_PALETTE && png_get_bit_depth(png, info) == 8) {
        p.width = int(png_get_image_width(png, info));
        p.height = int(png_get_image_height(png, info));
        png_bytepp rows = png_get_rows(png, info);
        // Copies width bytes per row, so any row padding is left out.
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
    // A missing file gives an empty picture, with no pixels and no palette.
    if (!f) return PalettedPicture{};
    PalettedPicture p = readPngFrom(f);
    std::fclose(f);
    return p;
}

long wavSampleFrames(const std::string& path) {
    const std::string bytes = slurp(path);
    // Assumes the plain 44-byte header, with "RIFF" at 0 and "data" at 36, and 4 bytes per frame
    // for two 16-bit channels: 176,444 bytes give 44,100 frames. Anything shorter or laid out
    // otherwise gives -1.
    if (bytes.size() < 44 || bytes.compare(0, 4, "RIFF") != 0 || bytes.compare(36, 4, "data") != 0) return -1;
    return long(bytes.size() - 44) / 4;
}

bool wavHasSound(const std::string& path) {
    const std::string bytes = slurp(path);
    // Any nonzero byte after the header counts as sound.
    for (size_t i = 44; i < bytes.size(); ++i)
        if (bytes[i] != 0) return true;
    return false;
}

// Sample frames from the start order up to the song's wrap: the frames
// rendered before the first one at which the order has dropped.
long framesToWrap(const std::string& songPath, int startOrder) {
    const std::string bytes = slurp(songPath);
    std::ostringstream quiet;
    openmpt::module song(bytes.data(), bytes.size(), quiet);
    // A repeat count of 0 plays the song once, so reading also ends at the song's end if no order
    // drop comes first.
    song.set_repeat_count(0);
    song.set_position_order_row(startOrder, 0);
    int16_t frame[2];
    long total = 0;
    // Renders one mono sample frame at a time at 44,100 Hz; only the count matters. A jump from
    // order 2 back to 0 stops the count at the jump.
    for (int order = startOrder; song.read(44100, 1, frame) == 1; ++total) {
        if (song.get_current_order() < order) break;
        order = song.get_current_order();
    }
    return total;
}

// Frame count, movie and log agree; the sound is exactly as long as the
// frames, or ends inside the last one at `soundFrames`.
void expectConsistent(const MovieFacts& m, const std::vector<LogLine>& log, long wavFrames, int fps, long soundFrames = -1) {
    ASSERT_FALSE(log.empty());
    EXPECT_EQ(m.streams, 2);
    EXPECT_EQ(m.videoCodec, AV_CODEC_ID_H264);
    EXPECT_EQ(m.audioCodec, AV_CODEC_ID_AAC);
    EXPECT_EQ(m.sampleRate, 44100);
    EXPECT_EQ(m.channels, 2);
    // The rate is compared as a ratio, so 30/1 and 60/2 both pass for 30 fps.
    EXPECT_EQ(m.frameRate.num, fps * m.frameRate.den);
    EXPECT_EQ(m.videoPackets, long(log.size()));
    for (size_t i = 0; i < log.size(); ++i) {
        EXPECT_EQ(log[i].frame, long(i));
        // Milliseconds are truncated: at 30 fps, frame 1 is at 33 and frame 2 at 66.
        EXPECT_EQ(log[i].ms, long(i) * 1000 / fps);
    }
    const double seconds = double(log.size()) / fps;
    EXPECT_NEAR(m.videoSeconds, seconds, 0.002) << "Matroska counts in milliseconds";
    // By default the sound covers the frames exactly: 90 frames at 30 fps give 90 * 44100 / 30 =
    // 132,300 sample frames.
    if (soundFrames < 0) soundFrames = long(log.size()) * 44100 / fps;
    EXPECT_NEAR(m.audioSeconds, soundFrames / 44100.0, 2048.0 / 44100)
        << "AAC adds a priming frame and pads the last one (1024 samples each)";
    // Unlike the AAC track, the WAV must match to the sample.
    EXPECT_EQ(wavFrames, soundFrames);
}

TEST(CaptureTest, StopOrderEndsTheFilesWhenTheSongGetsThere) {
    ScratchDir dir;
    // Square pixels at scale 2 give 640 by 400.
    CaptureRun r = capture(dir, "--aspect square --scale 2 --fps 30 --stop-order 1 --log run.log --wav run.wav out.mp4");
    ASSERT_EQ(r.status, 0) << r.err;
    // Without --seed the run reports seed 1 on standard error.
    EXPECT_NE(r.err.find("seed 1,"), std::string::npos) << r.err;

    const std::vector<LogLine> log = readLog(dir.file("run.log"));
    const MovieFacts m = probe(dir.file("out.mp4"));
    expectConsistent(m, log, wavSampleFrames(dir.file("run.wav")), 30);
    EXPECT_EQ(m.width, 640);
    EXPECT_EQ(m.height, 400);
    EXPECT_TRUE(wavHasSound(dir.file("run.wav")));
    // The whole of order 0, up to the first frame that hears order 1.
    EXPECT_EQ(log.front().order, 0);
    EXPECT_EQ(log.front().row, 0);
    EXPECT_EQ(log.back().order, 0);
    EXPECT_EQ(log.back().row, rowsOf(0) - 1);
}

// Ctrl-C part way: the capture stops at the next frame with every file
// complete, says what it wrote and exits with 130 (a capture the signal
// killed would say nothing).
TEST(CaptureTest, InterruptStopsWithCompleteFilesAndStatus130) {
    ScratchDir dir;
    // The tool runs in the background. The shell waits up to 600 times 0.1 s for a nonempty log,
    // then sends SIGINT and waits for the tool's status.
    const std::string command = "'" + kCapture + "' --assets '" + kShow +
                                "' --scale 1 --fps 10 --log run.log --wav run.wav out.mkv 2> capture.err & pid=$!; "
                                "for i in $(seq 600); do [ -s run.log ] && break; sleep 0.1; done; "
                                "kill -INT $pid; wait $pid";
    const int raw = std::system(command.c_str());
    // WIFEXITED holds only if the tool exited by itself, so a death by the signal fails here.
    ASSERT_TRUE(raw != -1 && WIFEXITED(raw)) << raw;
    EXPECT_EQ(WEXITSTATUS(raw), 130);
    const std::string err = slurp(dir.file("capture.err"));
    EXPECT_NE(err.find("glimmerhorn-capture: wrote "), std::string::npos) << err;
    const std::vector<LogLine> log = readLog(dir.file("run.log"));
    expectConsistent(probe(dir.file("out.mkv")), log, wavSampleFrames(dir.file("run.wav")), 10);
    EXPECT_LT(log.size(), 3000u) << "it stopped part way";
}

// The summary ends with the lines --stats prints for a live show, one per
// scene of the part captured; the closing routine's two scenes apart.
TEST(CaptureTest, SummaryGivesTheShowsFramesSceneByScene) {
    ScratchDir dir;
    CaptureRun r = capture(dir, "--scale 1 --fps 10 --start-order 76 --stop-order 78 out.mp4");
    ASSERT_EQ(r.status, 0) << r.err;
    // The heading of the statistics table; scene rows are searched for only after it.
    const size_t heading = r.err.find("\nscene           frames  mean fps  99% frame ms   late\n");
    ASSERT_NE(heading, std::string::npos) << r.err;
    const std::string lines = r.err.substr(heading + 1);
    const size_t flight = lines.find("\nJulia "), curve = lines.find("\nLissajous ");
    ASSERT_NE(flight, std::string::npos) << r.err;
    ASSERT_NE(curve, std::string::npos) << r.err;
    EXPECT_LT(flight, curve) << r.err;
    // The newline, the nine letters and the space make 11 characters. atoi therefore starts past
    // the scene name, skips the padding and reads the frames column.
    EXPECT_GT(std::atoi(lines.c_str() + curve + 11), 10) << "frames of the curve\n" << r.err;
}

TEST(CaptureTest, StartNearTheEndRunsToTheShowsOwnExit) {
    ScratchDir dir;
    const int last = lastOrder();
    ASSERT_GT(last, 10);
    // No --scale or --aspect, so the default size is what gets checked.
    CaptureRun r = capture(dir, "--fps 30 --start-order " + std::to_string(last) +
                                    " --frames frames --log run.log --wav run.wav out.mkv");
    ASSERT_EQ(r.status, 0) << r.err;
    const std::vector<LogLine> log = readLog(dir.file("run.log"));
    const MovieFacts m = probe(dir.file("out.mkv"));
    // The sound must end exactly at the wrap, which framesToWrap counts from the same order.
    expectConsistent(m, log, wavSampleFrames(dir.file("run.wav")), 30, framesToWrap(kShow + "/intro.xm", last));
    EXPECT_EQ(m.width, 1728) << "square pixels at 1080 lines";
    EXPECT_EQ(m.height, 1080);
    // The end picture stays through the whole last order; the sound stops
    // at the last sample before the song wraps round, and the picture with
    // the frame that covers that moment.
    EXPECT_EQ(log.front().order, last);
    // The frames needed to cover the sound, rounded up: a wrap after 44,100 sample frames gives 30
    // frames, and one after 44,101 gives 31.
    EXPECT_EQ(long(log.size()), (framesToWrap(kShow + "/intro.xm", last) * 30 + 44099) / 44100);
    // The first logged frame at order 10 or below is taken as the point where the song restarted.
    const auto wrapped = std::find_if(log.begin(), log.end(), [](const LogLine& l) { return l.order <= 10; });
    ASSERT_NE(wrapped, log.begin());
    EXPECT_EQ(wrapped[-1].order, last);
    EXPECT_EQ(wrapped[-1].row, rowsOf(last) - 1);
    EXPECT_LE(log.end() - wrapped, 3) << "the reported order may drop a little before the sound wraps";
    EXPECT_EQ(log.back().scene, "showMain");
    // The song fades out before it wraps: its last 10 ms are silent, with
    // nothing of the restarted song.
    const std::string wav = slurp(dir.file("run.wav"));
    // 441 sample frames of 4 bytes each: 10 ms at 44,100 Hz.
    const size_t tail = 441 * 4;
    ASSERT_GT(wav.size(), 44 + tail);
    // Nothing but zero bytes from there to the end.
    EXPECT_EQ(wav.find_first_not_of('\0', wav.size() - tail), std::string::npos);

    // The last frame is the end picture, index for index, with its palette.
    char name[32];
    // Frames are numbered from 0, so 30 frames end with frame000029.png.
    std::snprintf(name, sizeof name, "/frame%06zu.png", log.size() - 1);
    const PalettedPicture shown = readPng(dir.file("frames") + name);
    SDL_Surface* end = SDL_LoadBMP((kShow + "/endansi.bmp").c_str());
    ASSERT_NE(end, nullptr);
    ASSERT_EQ(shown.width, 320);
    ASSERT_EQ(shown.height, 200);
    ASSERT_EQ(shown.palette.size(), 256u);
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 320; ++x)
            ASSERT_EQ(shown.pixels[y * 320 + x], static_cast<const Uint8*>(end->pixels)[y * end->pitch + x]) << x << "," << y;
    for (int i = 0; i < end->format->palette->ncolors; ++i) {
        const SDL_Color c = end->format->palette->colors[i];
        EXPECT_EQ(shown.palette[i].red, c.r);
        EXPECT_EQ(shown.palette[i].green, c.g);
        EXPECT_EQ(shown.palette[i].blue, c.b);
    }
    SDL_FreeSurface(end);
    std::snprintf(name, sizeof name, "/frame%06zu.png", log.size());
    // The picture after the last must not exist; slurp is expected to give nothing for it.
    EXPECT_TRUE(slurp(dir.file("frames") + name).empty()) << "one picture per frame";
}

// The noise scene draws with the show's random numbers.
TEST(CaptureTest, SameSeedGivesTheSameFramesAndSound) {
    ScratchDir dir;
    const std::string noise = "--aspect square --scale 1 --fps 20 --start-order 66 --stop-order 67 ";
    for (const char* run : {"a", "b", "c"}) {
        const std::string name = run;
        // Runs a and b share seed 7; run c uses 8.
        const std::string seed = name == "c" ? "8" : "7";
        CaptureRun result = capture(dir, noise + "--seed " + seed + " --frames " + name + " --wav " + name + ".wav " + name + ".mp4");
        ASSERT_EQ(result.status, 0) << result.err;
        EXPECT_NE(result.err.find("seed " + seed + ","), std::string::npos) << result.err;
    }
    EXPECT_EQ(slurp(dir.file("a.wav")), slurp(dir.file("b.wav")));
    EXPECT_TRUE(wavHasSound(dir.file("a.wav")));
    // Frames covered by the sound: sample frames * 20 / 44,100.
    const long frames = wavSampleFrames(dir.file("a.wav")) * 20 / 44100;
    ASSERT_GT(frames, 10);
    long differentWithOtherSeed = 0;
    char name[32];
    for (long n = 0; n < frames; ++n) {
        std::snprintf(name, sizeof name, "/frame%06ld.png", n);
        const std::string a = slurp(dir.file("a") + name);
        ASSERT_FALSE(a.empty()) << name;
        EXPECT_EQ(a, slurp(dir.file("b") + name)) << name;
        // Counts the frames that seed 8 changes; more than half must differ.
        differentWithOtherSeed += a != slurp(dir.file("c") + name);
    }
    EXPECT_GT(differentWithOtherSeed, frames / 2);
}

struct BadCommand {
    const char* name;
    std::string args;
    const char* says;
    int status = 1;  // 2 for a bad command line, as the show's own program
};

void PrintTo(const BadCommand& c, std::ostream* os) { *os << c.args; }

class CaptureRefusesTest : public ::testing::TestWithParam<BadCommand> {};

TEST_P(CaptureRefusesTest, WithOneClearLineAndItsStatus) {
    ScratchDir dir;
    std::string args = GetParam().args;
    // "LAST+1" is six characters, replaced by one past the song's last order, which is known only
    // once the song is read.
    if (size_t at = args.find("LAST+1"); at != std::string::npos) args.replace(at, 6, std::to_string(lastOrder() + 1));
    CaptureRun r = capture(dir, args);
    EXPECT_EQ(r.status, GetParam().status);
    // rfind at position 0 tests that the message starts with the tool's prefix.
    EXPECT_EQ(r.err.rfind("glimmerhorn-capture: ", 0), 0u) << r.err;
    EXPECT_NE(r.err.find(GetParam().says), std::string::npos) << r.err;
    // One newline: the refusal is the only line written.
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
}

INSTANTIATE_TEST_SUITE_P(
    Commands, CaptureRefusesTest,
    ::testing::Values(BadCommand{"unknownOption", "--colour red out.mp4", "unknown option --colour", 2},
                      BadCommand{"unknownOptionWithHelp", "--help --colour", "unknown option --colour", 2},
                      BadCommand{"unknownOptionBeforeVersion", "--colour --version", "unknown option --colour", 2},
                      BadCommand{"noOutput", "--fps 30", "no output file", 2},
                      BadCommand{"otherContainer", "out.avi", ".mp4 or .mkv", 2},
                      BadCommand{"zeroFps", "--fps 0 out.mp4", "--fps needs a whole number", 2},
                      BadCommand{"fpsNotANumber", "--fps=fast out.mp4", "--fps needs a whole number", 2},
                      BadCommand{"missingValue", "out.mp4 --seed", "--seed needs a number", 2},
                      BadCommand{"badAspect", "--aspect 16:9 out.mp4", "--aspect must be", 2},
                      BadCommand{"unknownPreset", "--preset quick out.mp4", "--preset must be one of", 2},
                      BadCommand{"scaleWithoutSquare", "--aspect 4:3 --scale 3 out.mp4", "--scale needs --aspect square", 2},
                      BadCommand{"crfOutOfRange", "--crf 52 out.mp4", "--crf needs a whole number from 0 to 51", 2},
                      BadCommand{"stopBeforeStart", "--start-order 12 --stop-order 12 out.mp4", "--stop-order must be above", 2},
                      BadCommand{"startPastTheSong", "--start-order LAST+1 out.mp4", "past the song's last order"},
                      BadCommand{"unwritableOutput", "/nonexistent-folder/out.mp4", "cannot write /nonexistent-folder/out.mp4"},
                      BadCommand{"unwritableWav", "--wav /nonexistent-folder/a.wav out.mp4", "cannot write /nonexistent-folder/a.wav"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace

namespace {

// The file system takes the header but refuses the movie part way (a file
// size limit of 64 KB, an eighth of the whole): the capture stops there,
// frames before its end, with one line and status 1, and removes the movie
// it could not complete.
TEST(CaptureTest, MovieRefusedPartWayStopsThereWithOneLine) {
    ScratchDir dir;
    const std::string args = "--scale 1 --stop-order 4 --log run.log out.mp4";
    ASSERT_EQ(capture(dir, args).status, 0);
    // The first, unlimited run gives the length of a whole capture. Its movie is removed so the
    // limited run starts without one.
    const size_t wholeRun = readLog(dir.file("run.log")).size();
    std::remove(dir.file("out.mp4").c_str());

    // ulimit -f caps the size of files written by the tool. Ignoring SIGXFSZ makes a write past
    // the cap fail with an error instead of killing the process.
    CaptureRun r = capture(dir, args, kShow, "trap '' XFSZ; ulimit -f 64; ");
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("glimmerhorn-capture: could not write the movie\n"), std::string::npos) << r.err;
    EXPECT_NE(access(dir.file("out.mp4").c_str(), F_OK), 0) << "the unplayable part of a movie is left behind";
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 2) << r.err;  // the line that starts the run, and this
    // Fewer than three quarters of the whole run's frames, so the run stopped well before the end.
    EXPECT_LT(readLog(dir.file("run.log")).size(), wholeRun * 3 / 4);
}

TEST(CaptureTest, VersionIsOneLineFromTheBuild) {
    ScratchDir dir;
    const std::string out = dir.file("version.out");
    // Only standard output is captured and compared.
    const int raw = std::system(("'" + kCapture + "' --version > '" + out + "'").c_str());
    ASSERT_TRUE(WIFEXITED(raw));
    EXPECT_EQ(WEXITSTATUS(raw), 0);
    // Exactly the name, a space, the build's version and one newline.
    EXPECT_EQ(slurp(out), std::string("glimmerhorn-capture ") + GLIMMERHORN_VERSION + "\n");
}

// At a scene change the new palette comes with the new picture: no frame
// shows the picture before in other colours.
struct SceneChange {
    const char* name;
    int startOrder, stopOrder;
};

void PrintTo(const SceneChange& c, std::ostream* os) { *os << c.name; }

class CaptureSceneChangeTest : public ::testing::TestWithParam<SceneChange> {};

TEST_P(CaptureSceneChangeTest, ShowsNoOldPictureInTheNewPalette) {
    ScratchDir dir;
    const SceneChange& c = GetParam();
    CaptureRun r = capture(dir, "--aspect square --scale 1 --fps 30 --start-order " + std::to_string(c.startOrder) +
                                    " --stop-order " + std::to_string(c.stopOrder) + " --frames f --log run.log out.mp4");
    ASSERT_EQ(r.status, 0) << r.err;
    const std::vector<LogLine> log = readLog(dir.file("run.log"));
    ASSERT_GT(log.size(), 30u);
    int paletteChanges = 0;
    char name[32];
    // Frame 0 only serves as the first picture to compare with.
    std::snprintf(name, sizeof name, "/frame%06d.png", 0);
    PalettedPicture before = readPng(dir.file("f") + name);
    for (size_t k = 1; k < log.size(); ++k) {
        std::snprintf(name, sizeof name, "/frame%06zu.png", k);
        PalettedPicture now = readPng(dir.file("f") + name);
        ASSERT_EQ(now.palette.size(), 256u) << name;
        // png_color has no equality operator, so the channels are compared one by one.
        const bool newColours = !std::equal(now.palette.begin(), now.palette.end(), before.palette.begin(),
                                            [](const png_color& a, const png_color& b) {
                                                return a.red == b.red && a.green == b.green && a.blue == b.blue;
                                            });
        paletteChanges += newColours;
        // Only frames with new colours and unchanged indices are checked. There, every index in
        // use must keep its colour, so the palette may change only in entries the picture does not
        // show.
        if (newColours && now.pixels == before.pixels) {
            // The same indices: they must show the same colours.
            for (Uint8 i : now.pixels) {
                const png_color a = now.palette[i], b = before.palette[i];
                ASSERT_TRUE(a.red == b.red && a.green == b.green && a.blue == b.blue)
                    << "frame " << k << ", order " << log[k].order << ": colour " << int(i) << " changed alone";
            }
        }
        before = std::move(now);
    }
    // At least one palette change must occur, or the check above never ran.
    EXPECT_GT(paletteChanges, 0);
}

INSTANTIATE_TEST_SUITE_P(Orders, CaptureSceneChangeTest,
                         ::testing::Values(SceneChange{"bouncerToGreetings", 49, 51},
                                           SceneChange{"mosaicToJulia", 69, 71}),
                         [](const auto& info) { return std::string(info.param.name); });

// A copy of the show's folder, so that a run may go wrong without harm.
std::string copyShow(const ScratchDir& dir) {
    namespace fs = std::filesystem;
    const fs::path copy = dir.file("show");
    fs::create_directory(copy);
    // Copies only regular files and skips names containing the program's name, so the built
    // programs stay out; subfolders are not copied.
    for (const auto& entry : fs::directory_iterator(kShow))
        if (entry.is_regular_file() && entry.path().filename().string().find("glimmerhorn") == std::string::npos)
            fs::copy_file(entry.path(), copy / entry.path().filename());
    return copy.string();
}

// Orders of one short pattern each, a tone throughout; `orders` long, going
// on from `restart` after the last. Order `jumpFrom`, if any, ends with a
// jump back to order 0.
void writeShortSong(const std::string& path, int orders, int restart, int jumpFrom = -1) {
    xm::Module m;
    m.channels = 1;
    m.speed = 2;
    m.bpm = 250;
    m.restartPosition = restart;
    // A pattern of 4 rows and 1 channel; only row 0 holds a note.
    xm::Pattern pattern(4, 1);
    pattern.at(0, 0) = xm::Cell{49, 1, 0, 0, 0};
    m.patterns.push_back(pattern);
    // Every order plays pattern 0 until jumpFrom is changed below.
    m.orders.assign(size_t(orders), 0);
    if (jumpFrom >= 0) {
        // 0x0B is the XM position jump. It is put on the last row of a copy of the pattern, and
        // only order jumpFrom plays that copy.
        pattern.at(3, 0).effect = 0x0B;
        m.patterns.push_back(pattern);
        m.orders[size_t(jumpFrom)] = 1;
    }
    m.instruments.push_back(squareWave(32, 6000));
    ASSERT_TRUE(xm::writeFile(m, path));
}

struct EndlessSong {
    const char* name;
    int orders, restart, startOrder;
    bool showEnds;
    int jumpFrom = -1, stopOrder = -1;
};

void PrintTo(const EndlessSong& c, std::ostream* os) { *os << c.name; }

class CaptureSongWrapTest : public ::testing::TestWithParam<EndlessSong> {};

// The movie always ends at the song's wrap, also before the stop order; a
// show that has not ended by then never will, which the capture says in one
// line, with status 1.
TEST_P(CaptureSongWrapTest, EndsTheMovieAtTheWrap) {
    ScratchDir dir;
    const EndlessSong& c = GetParam();
    const std::string show = copyShow(dir);
    // Only the song in the copy is replaced, so the rest of the show runs unchanged.
    writeShortSong(show + "/intro.xm", c.orders, c.restart, c.jumpFrom);
    const std::string stop = c.stopOrder >= 0 ? " --stop-order " + std::to_string(c.stopOrder) : "";
    CaptureRun r = capture(dir, "--aspect square --scale 1 --fps 30 --start-order " + std::to_string(c.startOrder) +
                                    stop + " --wav run.wav --log run.log out.mkv", show);
    // The expected end: sample frames from the start order up to the first drop in order.
    const long wrap = framesToWrap(show + "/intro.xm", c.startOrder);
    ASSERT_GT(wrap, 0);
    const std::vector<LogLine> log = readLog(dir.file("run.log"));
    expectConsistent(probe(dir.file("out.mkv")), log, wavSampleFrames(dir.file("run.wav")), 30, wrap);
    // Frames rounded up to cover all of that sound.
    EXPECT_EQ(long(log.size()), (wrap * 30 + 44099) / 44100);
    EXPECT_NE(r.err.find("glimmerhorn-capture: wrote "), std::string::npos) << r.err;
    const bool saysWhy = r.err.find("the show did not end") != std::string::npos;
    if (c.showEnds) {
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_FALSE(saysWhy) << r.err;
    } else {
        EXPECT_EQ(r.status, 1) << r.err;
        EXPECT_TRUE(saysWhy) << r.err;
        // Searching back from before the trailing newline finds the start of the last line, which
        // must begin with the wrap message.
        EXPECT_EQ(r.err.substr(r.err.rfind('\n', r.err.size() - 2) + 1).rfind("glimmerhorn-capture: the song wrapped", 0), 0u)
            << "the reason is the last line: " << r.err;
    }
}

// With 82 orders starting at 79, a restart at order 4 lets the show end and a restart at 20 does
// not. The jump case wraps at order 2, before stop order 4.
INSTANTIATE_TEST_SUITE_P(Songs, CaptureSongWrapTest,
                         ::testing::Values(EndlessSong{"tooFewOrders", 3, 0, 0, false},
                                           EndlessSong{"restartAboveOrder10", 82, 20, 79, false},
                                           EndlessSong{"restartAtOrder4", 82, 4, 79, true},
                                           EndlessSong{"jumpBackBeforeTheStopOrder", 6, 0, 0, false, 2, 4}),
                         [](const auto& info) { return std::string(info.param.name); });

// An output that is another output, or a file the show reads, by any name:
// refused before anything is written.
struct Collision {
    const char* name;
    std::string args;
    const char* says;
};

void PrintTo(const Collision& c, std::ostream* os) { *os << c.args; }

class CaptureCollisionTest : public ::testing::TestWithParam<Collision> {};

// Sorted names, each with its file's contents, so any changed or new file changes the text.
std::string listing(const std::string& folder) {
    std::string text;
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) names.push_back(entry.path().filename());
    std::sort(names.begin(), names.end());
    for (const std::string& n : names) text += n + " " + slurp(folder + "/" + n) + "\n";
    return text;
}

TEST_P(CaptureCollisionTest, RefusedWithOneLineAndNothingWritten) {
    ScratchDir dir;
    const std::string show = copyShow(dir);
    ASSERT_EQ(mkdir((show + "/sub").c_str(), 0777), 0);
    // A second name for ani.pal; the tool must see that it is the same file.
    ASSERT_EQ(link((show + "/ani.pal").c_str(), (show + "/hardlink.wav").c_str()), 0);
    const std::string before = listing(show);
    // Run in the show's folder, as a user would.
    const std::string errFile = dir.file("capture.err");
    // No --assets here; the tool is started inside the show's folder.
    const std::string command = "cd '" + show + "' && '" + kCapture + "' " + GetParam().args + " 2> '" + errFile + "'";
    const int raw = std::system(command.c_str());
    ASSERT_TRUE(WIFEXITED(raw));
    EXPECT_EQ(WEXITSTATUS(raw), 1);
    const std::string err = slurp(errFile);
    EXPECT_EQ(err.rfind("glimmerhorn-capture: ", 0), 0u) << err;
    EXPECT_NE(err.find(GetParam().says), std::string::npos) << err;
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
    EXPECT_EQ(listing(show), before) << "every file as it was, and no new one";
}

// ./sub/../endansi.bmp and sub/../F name the same files as endansi.bmp and F, which is why sub is
// made above.
INSTANTIATE_TEST_SUITE_P(
    Outputs, CaptureCollisionTest,
    ::testing::Values(Collision{"logOverFont", "--log font.bmp out.mp4", "the show's file font.bmp"},
                      Collision{"wavOverSong", "--wav intro.xm out.mp4", "the show's file intro.xm"},
                      Collision{"movieOverPicture", "--wav a.wav pelmo.bmp.mkv --log ./sub/../endansi.bmp",
                                "the show's file endansi.bmp"},
                      Collision{"hardLinkToPalette", "--wav hardlink.wav out.mp4", "the show's file ani.pal"},
                      Collision{"wavIsTheMovie", "--wav X.mkv X.mkv", "name the same file"},
                      Collision{"wavIsTheLog", "--wav F --log sub/../F out.mp4", "name the same file"},
                      Collision{"framesIsTheLog", "--frames frames --log frames out.mp4", "name the same file"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
