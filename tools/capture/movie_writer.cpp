#include "capture/movie_writer.h"

#include "capture/picture_scaler.h"

#include <algorithm>
#include <array>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/opt.h>
}

#include "ground/screen.h"

namespace capture {

namespace {

constexpr int kWidth = kScreenWidth, kHeight = kScreenHeight;
constexpr int kSampleRate = 44100;
// The 4:3 picture: pixels 1.2 times taller than wide, shown at 1440x1080.
constexpr int kMonitorWidth = 1440, kMonitorHeight = 1080;
// Square pixels at 1080 lines: 5.4 times 320x200.
constexpr int kSquareWidth = 1728, kSquareHeight = 1080;
// Frames waiting for the writer thread; enough to ride out a slow frame.
constexpr size_t kQueueLimit = 16;
// Converted pictures in turn: the caller converts the next frame while the
// writer hands the last one to the encoder.
constexpr int kPictures = 3;

AVFormatContext* container = nullptr;
AVCodecContext* video = nullptr;
AVCodecContext* audio = nullptr;
AVStream* videoStream = nullptr;
AVStream* audioStream = nullptr;
std::array<AVFrame*, kPictures> pictures{};
AVFrame* soundFrame = nullptr;
std::unique_ptr<PictureScaler> scaler;
std::string outputPath;

int64_t videoFrames = 0;

// Sound waits here, as float planes, until a whole encoder frame is there.
std::vector<float> pendingLeft, pendingRight;
int64_t soundSamples = 0;

std::string avError(int code) {
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(code, text, sizeof text);
    return text;
}

void freeAll() {
    for (AVFrame*& picture : pictures) av_frame_free(&picture);
    scaler.reset();
    av_frame_free(&soundFrame);
    avcodec_free_context(&video);
    avcodec_free_context(&audio);
    if (container) {
        if (container->pb) avio_closep(&container->pb);
        avformat_free_context(container);
        container = nullptr;
    }
    videoStream = audioStream = nullptr;
    pendingLeft.clear();
    pendingRight.clear();
    videoFrames = soundSamples = 0;
}

struct FreePacket {
    void operator()(AVPacket* packet) const { av_packet_free(&packet); }
};
using Packets = std::vector<std::unique_ptr<AVPacket, FreePacket>>;

// Sends one frame (null to flush) and adds every packet the encoder has
// ready, timed for the file, to `packets`.
bool encode(AVCodecContext* encoder, AVStream* stream, AVFrame* frame, Packets& packets) {
    if (avcodec_send_frame(encoder, frame) < 0) return false;
    for (;;) {
        std::unique_ptr<AVPacket, FreePacket> packet(av_packet_alloc());
        const int result = avcodec_receive_packet(encoder, packet.get());
        if (result == AVERROR(EAGAIN) || result == AVERROR_EOF) return true;
        if (result < 0) return false;
        av_packet_rescale_ts(packet.get(), encoder->time_base, stream->time_base);
        packet->stream_index = stream->index;
        packets.push_back(std::move(packet));
    }
}

bool writePackets(const Packets& packets) {
    for (const auto& packet : packets)
        if (av_interleaved_write_frame(container, packet.get()) < 0) return false;
    return true;
}

// Encodes and writes at once, as the end of the file does.
bool encodeAndWrite(AVCodecContext* encoder, AVStream* stream, AVFrame* frame) {
    Packets packets;
    return encode(encoder, stream, frame, packets) && writePackets(packets);
}

const AVCodec* findVideoEncoder() {
    if (const AVCodec* x264 = avcodec_find_encoder_by_name("libx264")) return x264;
    return avcodec_find_encoder(AV_CODEC_ID_H264);
}

bool openVideo(const MovieSettings& s, std::string& error) {
    const AVCodec* codec = findVideoEncoder();
    if (!codec) return error = "no H.264 encoder in this FFmpeg build", false;
    video = avcodec_alloc_context3(codec);
    int width, height;
    movieFrameSize(s, width, height);
    video->width = width;
    video->height = height;
    video->pix_fmt = AV_PIX_FMT_YUV420P;
    video->time_base = AVRational{1, s.fps};
    video->framerate = AVRational{s.fps, 1};
    video->sample_aspect_ratio = AVRational{1, 1};
    video->gop_size = 10 * s.fps;
    // Two frame threads per core: x264 waits for the oldest frame in flight
    // before it takes the next, so fewer leave cores idle between frames.
    video->thread_count = int(2 * std::max(1u, std::thread::hardware_concurrency()));
    video->color_range = AVCOL_RANGE_MPEG;
    video->colorspace = AVCOL_SPC_BT709;
    video->color_primaries = AVCOL_PRI_BT709;
    video->color_trc = AVCOL_TRC_BT709;
    if (container->oformat->flags & AVFMT_GLOBALHEADER) video->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    AVDictionary* settings = nullptr;
    if (std::strcmp(codec->name, "libx264") == 0) {
        av_dict_set(&settings, "preset", s.preset.c_str(), 0);
        // No "animation" tune: its B-frames cost a fifth more time for a
        // slightly larger movie of these pictures.
        av_dict_set(&settings, "crf", std::to_string(s.crf).c_str(), 0);
    }
    int result = avcodec_open2(video, codec, &settings);
    av_dict_free(&settings);
    if (result < 0) return error = std::string("cannot open the H.264 encoder ") + codec->name + ": " + avError(result), false;

    videoStream = avformat_new_stream(container, nullptr);
    videoStream->time_base = video->time_base;
    videoStream->avg_frame_rate = video->framerate;
    videoStream->sample_aspect_ratio = video->sample_aspect_ratio;
    avcodec_parameters_from_context(videoStream->codecpar, video);

    for (AVFrame*& picture : pictures) {
        picture = av_frame_alloc();
        picture->format = AV_PIX_FMT_YUV420P;
        picture->width = width;
        picture->height = height;
        if (av_frame_get_buffer(picture, 0) < 0) return error = "out of memory", false;
    }
    scaler = std::make_unique<PictureScaler>(width, height, kPictures);
    return true;
}

bool openAudio(std::string& error) {
    const AVCodec* codec = avcodec_find_encoder(AV_CODEC_ID_AAC);
    if (!codec) return error = "no AAC encoder in this FFmpeg build", false;
    audio = avcodec_alloc_context3(codec);
    audio->sample_rate = kSampleRate;
    audio->sample_fmt = AV_SAMPLE_FMT_FLTP;
    AVChannelLayout stereo = AV_CHANNEL_LAYOUT_STEREO;
    av_channel_layout_copy(&audio->ch_layout, &stereo);
    audio->bit_rate = 192000;
    audio->time_base = AVRational{1, kSampleRate};
    audio->flags |= AV_CODEC_FLAG_BITEXACT;
    if (container->oformat->flags & AVFMT_GLOBALHEADER) audio->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    int result = avcodec_open2(audio, codec, nullptr);
    if (result < 0) return error = "cannot open the AAC encoder: " + avError(result), false;

    audioStream = avformat_new_stream(container, nullptr);
    audioStream->time_base = audio->time_base;
    avcodec_parameters_from_context(audioStream->codecpar, audio);

    soundFrame = av_frame_alloc();
    soundFrame->format = audio->sample_fmt;
    soundFrame->nb_samples = audio->frame_size;
    soundFrame->sample_rate = kSampleRate;
    av_channel_layout_copy(&soundFrame->ch_layout, &audio->ch_layout);
    if (av_frame_get_buffer(soundFrame, 0) < 0) return error = "out of memory", false;
    return true;
}

// Hands `count` pending samples (at most one encoder frame) to the encoder.
bool encodePendingSound(int count, Packets& packets) {
    if (av_frame_make_writable(soundFrame) < 0) return false;
    soundFrame->nb_samples = count;
    std::memcpy(soundFrame->data[0], pendingLeft.data(), sizeof(float) * size_t(count));
    std::memcpy(soundFrame->data[1], pendingRight.data(), sizeof(float) * size_t(count));
    soundFrame->pts = soundSamples;
    soundSamples += count;
    pendingLeft.erase(pendingLeft.begin(), pendingLeft.begin() + count);
    pendingRight.erase(pendingRight.begin(), pendingRight.begin() + count);
    return encode(audio, audioStream, soundFrame, packets);
}

}  // namespace

void movieFrameSize(const MovieSettings& s, int& width, int& height) {
    if (s.aspect == Aspect::Square && s.scale == 0) {
        width = kSquareWidth;
        height = kSquareHeight;
    } else if (s.aspect == Aspect::Square) {
        width = kWidth * s.scale;
        height = kHeight * s.scale;
    } else {
        width = kMonitorWidth;
        height = kMonitorHeight;
    }
}

bool openMovie(const std::string& path, const MovieSettings& s, std::string& error) {
    outputPath = path;
    av_log_set_level(AV_LOG_ERROR);
    if (avformat_alloc_output_context2(&container, nullptr, nullptr, path.c_str()) < 0 || !container)
        return error = "cannot make a movie file of the kind " + path, false;
    container->flags |= AVFMT_FLAG_BITEXACT;
    if (!openVideo(s, error) || !openAudio(error)) {
        freeAll();
        return false;
    }
    int result = avio_open(&container->pb, path.c_str(), AVIO_FLAG_WRITE);
    if (result < 0) {
        error = "cannot write " + path + ": " + avError(result);
        freeAll();
        return false;
    }
    AVDictionary* muxing = nullptr;
    if (std::strcmp(container->oformat->name, "mp4") == 0) av_dict_set(&muxing, "movflags", "+faststart", 0);
    result = avformat_write_header(container, &muxing);
    av_dict_free(&muxing);
    if (result < 0) {
        error = "cannot write " + path + ": " + avError(result);
        freeAll();
        return false;
    }
    return true;
}


namespace {

// One piece of work for the writer thread: a converted picture to encode
// as the next frame, or encoded sound to write.
struct Job {
    int picture = -1;
    Packets sound;
};

// All below is guarded by queueLock.
std::mutex queueLock;
std::condition_variable queueChanged;
std::deque<Job> jobs;
bool noMoreJobs = false;
bool writerFailed = false;
std::thread writer;
// How many waiting frames show each picture.
std::array<int, kPictures> frameCount{};

// The caller's own: the picture converted last, and when each was converted.
int lastPicture = -1;
std::array<int64_t, kPictures> convertedAt{};
int64_t conversions = 0;

bool encodeFrame(int index) {
    AVFrame* picture = pictures[size_t(index)];
    picture->pts = videoFrames++;
    Packets packets;
    const bool ok = encode(video, videoStream, picture, packets) && writePackets(packets);
    {
        std::lock_guard lock(queueLock);
        --frameCount[size_t(index)];
    }
    queueChanged.notify_all();
    return ok;
}

void writeJobs() {
    for (;;) {
        Job job;
        {
            std::unique_lock lock(queueLock);
            queueChanged.wait(lock, [] { return !jobs.empty() || noMoreJobs; });
            if (jobs.empty()) return;
            job = std::move(jobs.front());
            jobs.pop_front();
        }
        queueChanged.notify_all();
        const bool ok = job.picture >= 0 ? encodeFrame(job.picture) : writePackets(job.sound);
        if (!ok) {
            std::lock_guard lock(queueLock);
            writerFailed = true;
            jobs.clear();
            frameCount.fill(0);
            noMoreJobs = true;
            queueChanged.notify_all();
            return;
        }
    }
}

bool handOver(Job&& job) {
    std::unique_lock lock(queueLock);
    if (!writer.joinable()) {
        noMoreJobs = writerFailed = false;
        writer = std::thread(writeJobs);
    }
    queueChanged.wait(lock, [] { return jobs.size() < kQueueLimit || noMoreJobs; });
    if (writerFailed) return false;
    if (job.picture >= 0) ++frameCount[size_t(job.picture)];
    jobs.push_back(std::move(job));
    queueChanged.notify_all();
    return true;
}

// Lets the writer finish what it has; true if all of it was written.
bool stopWriter() {
    {
        std::lock_guard lock(queueLock);
        noMoreJobs = true;
    }
    queueChanged.notify_all();
    if (writer.joinable()) writer.join();
    frameCount.fill(0);
    lastPicture = -1;
    convertedAt.fill(0);
    return !writerFailed;
}

// A picture no waiting frame shows, once there is one; -1 if the writer
// failed. Of those, the one converted last has the fewest rows to rewrite.
int freePicture() {
    std::unique_lock lock(queueLock);
    int free = -1;
    queueChanged.wait(lock, [&] {
        for (int i = 0; i < kPictures; ++i)
            if (frameCount[size_t(i)] == 0 && (free < 0 || convertedAt[size_t(i)] > convertedAt[size_t(free)]))
                free = i;
        return free >= 0 || writerFailed;
    });
    return writerFailed ? -1 : free;
}

}  // namespace

bool writeMovieFrame(const Uint8* pixels, const SDL_Color* palette, bool sameAsPrevious) {
    if (!sameAsPrevious || lastPicture < 0) {
        const int free = freePicture();
        if (free < 0) return false;
        AVFrame* picture = pictures[size_t(free)];
        if (av_frame_make_writable(picture) < 0) return false;
        scaler->scale(pixels, palette, picture->data, picture->linesize, free);
        lastPicture = free;
        convertedAt[size_t(free)] = ++conversions;
    }
    Job job;
    job.picture = lastPicture;
    return handOver(std::move(job));
}

// The sound is encoded here too; the writer puts its packets in the file
// where the frames so far end.
bool writeMovieSound(const int16_t* samples, size_t frames) {
    for (size_t i = 0; i < frames; ++i) {
        pendingLeft.push_back(float(samples[2 * i]) / 32768.0f);
        pendingRight.push_back(float(samples[2 * i + 1]) / 32768.0f);
    }
    Job job;
    while (pendingLeft.size() >= size_t(audio->frame_size))
        if (!encodePendingSound(audio->frame_size, job.sound)) return false;
    return handOver(std::move(job));
}

bool closeMovie() {
    bool ok = stopWriter();
    Packets last;
    if (ok && !pendingLeft.empty()) ok = encodePendingSound(int(pendingLeft.size()), last) && writePackets(last);
    ok = encodeAndWrite(video, videoStream, nullptr) && ok;
    ok = encodeAndWrite(audio, audioStream, nullptr) && ok;
    ok = av_write_trailer(container) == 0 && ok;
    ok = avio_closep(&container->pb) == 0 && ok;
    freeAll();
    return ok;
}

void discardMovie() {
    stopWriter();
    freeAll();
    std::remove(outputPath.c_str());
}

}  // namespace capture
