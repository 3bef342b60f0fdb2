/*
 * Sets up an H.264 video stream and an AAC audio stream in a container chosen from the output
 * path, and turns frames into packets. openEncoders fills MovieEncoders in order: container,
 * video, audio, file, then header, and any failure frees what was made. encode only collects
 * packets, so the caller decides when writePackets hands them to the muxer. finishEncoders flushes
 * both encoders and closes the file, and freeEncoders releases everything.
 */
#include "capture/movie_encoders.h"

#include <algorithm>
#include <cstring>
#include <thread>

extern "C" {
#include <libavutil/channel_layout.h>
#include <libavutil/opt.h>
}

namespace capture {

namespace {

constexpr int kSampleRate = 44100;

// Tries libx264 by name first, so that the preset and crf options below apply; otherwise takes
// whichever H.264 encoder the build has.
const AVCodec* findVideoEncoder() {
    if (const AVCodec* x264 = avcodec_find_encoder_by_name("libx264")) return x264;
    return avcodec_find_encoder(AV_CODEC_ID_H264);
}

bool openVideo(MovieEncoders& m, const MovieSettings& s, std::string& error) {
    const AVCodec* codec = findVideoEncoder();
    if (!codec) return error = "no H.264 encoder in this FFmpeg build", false;
    // Stored in MovieEncoders at once, so freeEncoders frees it if a later step fails.
    AVCodecContext* video = m.video = avcodec_alloc_context3(codec);
    int width, height;
    movieFrameSize(s, width, height);
    video->width = width;
    video->height = height;
    video->pix_fmt = AV_PIX_FMT_YUV420P;
    video->time_base = AVRational{1, s.fps};
    video->framerate = AVRational{s.fps, 1};
    video->sample_aspect_ratio = AVRational{1, 1};
    // A keyframe every ten seconds, which at 60 fps is every 600 frames.
    video->gop_size = 10 * s.fps;
    // Two frame threads per core: x264 waits for the oldest frame in flight
    // before it takes the next, so fewer leave cores idle between frames.
    video->thread_count = int(2 * std::max(1u, std::thread::hardware_concurrency()));
    // Tagged as limited-range BT.709, so players convert the colours one way.
    video->color_range = AVCOL_RANGE_MPEG;
    video->colorspace = AVCOL_SPC_BT709;
    video->color_primaries = AVCOL_PRI_BT709;
    video->color_trc = AVCOL_TRC_BT709;
    // Containers such as MP4 keep codec headers once in the file header rather than in the stream.
    if (m.container->oformat->flags & AVFMT_GLOBALHEADER) video->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    AVDictionary* settings = nullptr;
    if (std::strcmp(codec->name, "libx264") == 0) {
        av_dict_set(&settings, "preset", s.preset.c_str(), 0);
        // No "animation" tune: its B-frames cost a fifth more time for a
        // slightly larger movie of these pictures.
        av_dict_set(&settings, "crf", std::to_string(s.crf).c_str(), 0);
    }
    int result = avcodec_open2(video, codec, &settings);
    // Frees whatever options the encoder did not take.
    av_dict_free(&settings);
    if (result < 0) return error = std::string("cannot open the H.264 encoder ") + codec->name + ": " + avError(result), false;

    m.videoStream = avformat_new_stream(m.container, nullptr);
    m.videoStream->time_base = video->time_base;
    m.videoStream->avg_frame_rate = video->framerate;
    m.videoStream->sample_aspect_ratio = video->sample_aspect_ratio;
    // Runs after avcodec_open2, so the stream gets the extradata the encoder made.
    avcodec_parameters_from_context(m.videoStream->codecpar, video);
    return true;
}

bool openAudio(MovieEncoders& m, std::string& error) {
    const AVCodec* codec = avcodec_find_encoder(AV_CODEC_ID_AAC);
    if (!codec) return error = "no AAC encoder in this FFmpeg build", false;
    AVCodecContext* audio = m.audio = avcodec_alloc_context3(codec);
    audio->sample_rate = kSampleRate;
    // Planar float samples, one plane per channel, the form the AAC encoder takes.
    audio->sample_fmt = AV_SAMPLE_FMT_FLTP;
    AVChannelLayout stereo = AV_CHANNEL_LAYOUT_STEREO;
    av_channel_layout_copy(&audio->ch_layout, &stereo);
    audio->bit_rate = 192000;
    audio->time_base = AVRational{1, kSampleRate};
    // Together with the container's bitexact flag, this keeps encoder version strings out of the
    // file.
    audio->flags |= AV_CODEC_FLAG_BITEXACT;
    if (m.container->oformat->flags & AVFMT_GLOBALHEADER) audio->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    int result = avcodec_open2(audio, codec, nullptr);
    if (result < 0) return error = "cannot open the AAC encoder: " + avError(result), false;

    m.audioStream = avformat_new_stream(m.container, nullptr);
    m.audioStream->time_base = audio->time_base;
    avcodec_parameters_from_context(m.audioStream->codecpar, audio);
    return true;
}

// Encodes and writes at once, as the end of the file does.
bool encodeAndWrite(const MovieEncoders& m, AVCodecContext* encoder, AVStream* stream, AVFrame* frame) {
    Packets packets;
    return encode(encoder, stream, frame, packets) && writePackets(m, packets);
}

}  // namespace

std::string avError(int code) {
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(code, text, sizeof text);
    return text;
}

bool openEncoders(MovieEncoders& m, const std::string& path, const MovieSettings& s, std::string& error) {
    av_log_set_level(AV_LOG_ERROR);
    // The container kind is guessed from the path's extension.
    if (avformat_alloc_output_context2(&m.container, nullptr, nullptr, path.c_str()) < 0 || !m.container)
        return error = "cannot make a movie file of the kind " + path, false;
    m.container->flags |= AVFMT_FLAG_BITEXACT;
    if (!openVideo(m, s, error) || !openAudio(m, error)) {
        freeEncoders(m);
        return false;
    }
    int result = avio_open(&m.container->pb, path.c_str(), AVIO_FLAG_WRITE);
    if (result < 0) {
        error = "cannot write " + path + ": " + avError(result);
        freeEncoders(m);
        return false;
    }
    AVDictionary* muxing = nullptr;
    // +faststart rewrites the file at the trailer so that its index comes first.
    if (std::strcmp(m.container->oformat->name, "mp4") == 0) av_dict_set(&muxing, "movflags", "+faststart", 0);
    result = avformat_write_header(m.container, &muxing);
    av_dict_free(&muxing);
    if (result < 0) {
        error = "cannot write " + path + ": " + avError(result);
        freeEncoders(m);
        return false;
    }
    return true;
}

// A null frame starts draining. EAGAIN means the encoder wants more input and EOF means draining
// is over; both end the loop with success.
bool encode(AVCodecContext* encoder, AVStream* stream, AVFrame* frame, Packets& packets) {
    if (avcodec_send_frame(encoder, frame) < 0) return false;
    for (;;) {
        // A fresh packet each round, since every packet is kept in packets.
        std::unique_ptr<AVPacket, FreePacket> packet(av_packet_alloc());
        const int result = avcodec_receive_packet(encoder, packet.get());
        if (result == AVERROR(EAGAIN) || result == AVERROR_EOF) return true;
        if (result < 0) return false;
        // Rescales into the stream's time base, which avformat_write_header may have changed.
        av_packet_rescale_ts(packet.get(), encoder->time_base, stream->time_base);
        packet->stream_index = stream->index;
        packets.push_back(std::move(packet));
    }
}

bool writePackets(const MovieEncoders& m, const Packets& packets) {
    for (const auto& packet : packets)
        if (av_interleaved_write_frame(m.container, packet.get()) < 0) return false;
    return true;
}

bool finishEncoders(MovieEncoders& m) {
    // Each step runs even after an earlier one fails, because the call comes before && ok, so the
    // file is still closed.
    bool ok = encodeAndWrite(m, m.video, m.videoStream, nullptr);
    ok = encodeAndWrite(m, m.audio, m.audioStream, nullptr) && ok;
    ok = av_write_trailer(m.container) == 0 && ok;
    ok = avio_closep(&m.container->pb) == 0 && ok;
    return ok;
}

// Also used on a half-built set after a failed openEncoders; the trailer is not written.
void freeEncoders(MovieEncoders& m) {
    avcodec_free_context(&m.video);
    avcodec_free_context(&m.audio);
    if (m.container) {
        if (m.container->pb) avio_closep(&m.container->pb);
        avformat_free_context(m.container);
        m.container = nullptr;
    }
    m.videoStream = m.audioStream = nullptr;
}

}  // namespace capture
