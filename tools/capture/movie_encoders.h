// The movie file and its two encoders: H.264 video in yuv420p and AAC
// sound at 44100 Hz stereo, in an MP4 or Matroska container, every one of
// them set for the same bytes on every run.
#pragma once
#include <memory>
#include <string>
#include <vector>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

#include "capture/movie_geometry.h"

namespace capture {

struct FreePacket {
    void operator()(AVPacket* packet) const { av_packet_free(&packet); }
};
using Packets = std::vector<std::unique_ptr<AVPacket, FreePacket>>;

struct MovieEncoders {
    AVFormatContext* container = nullptr;
    AVCodecContext* video = nullptr;
    AVCodecContext* audio = nullptr;
    AVStream* videoStream = nullptr;
    AVStream* audioStream = nullptr;
};

// Opens both encoders and the file at `path`, and writes its header; false
// with one line in `error` (everything freed again).
bool openEncoders(MovieEncoders& movie, const std::string& path, const MovieSettings& settings, std::string& error);
// Sends one frame (null to flush) and adds every packet the encoder has
// ready, timed for the file, to `packets`.
bool encode(AVCodecContext* encoder, AVStream* stream, AVFrame* frame, Packets& packets);
bool writePackets(const MovieEncoders& movie, const Packets& packets);
// Flushes both encoders, writes the trailer and closes the file.
bool finishEncoders(MovieEncoders& movie);
void freeEncoders(MovieEncoders& movie);
std::string avError(int code);

}  // namespace capture
