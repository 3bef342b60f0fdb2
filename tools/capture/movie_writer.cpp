#include "capture/movie_writer.h"

#include <cstdio>
#include <memory>

#include "capture/frame_queue.h"
#include "capture/movie_encoders.h"
#include "capture/picture_scaler.h"
#include "capture/sound_framing.h"

namespace capture {

namespace {

MovieEncoders movie;
SoundFraming sound;
std::unique_ptr<FrameQueue> queue;
std::unique_ptr<PictureScaler> scaler;
std::string outputPath;
int64_t videoFrames = 0;

// On the writer thread.
bool encodePicture(AVFrame* picture) {
    picture->pts = videoFrames++;
    Packets packets;
    return encode(movie.video, movie.videoStream, picture, packets) && writePackets(movie, packets);
}

bool writeSound(const Packets& packets) { return writePackets(movie, packets); }

void freeAll() {
    queue.reset();
    scaler.reset();
    sound.free();
    freeEncoders(movie);
    videoFrames = 0;
}

}  // namespace

bool openMovie(const std::string& path, const MovieSettings& s, std::string& error) {
    outputPath = path;
    if (!openEncoders(movie, path, s, error)) return false;
    int width, height;
    movieFrameSize(s, width, height);
    queue = std::make_unique<FrameQueue>(encodePicture, writeSound);
    scaler = std::make_unique<PictureScaler>(width, height, FrameQueue::kPictures);
    if (!queue->allocate(width, height, error) || !sound.open(movie, error)) {
        freeAll();
        std::remove(path.c_str());
        return false;
    }
    return true;
}

bool writeMovieFrame(const Uint8* pixels, const SDL_Color* palette, bool sameAsPrevious) {
    if (!sameAsPrevious || queue->lastPicture() < 0) {
        const int free = queue->freePicture();
        if (free < 0) return false;
        AVFrame* picture = queue->picture(free);
        scaler->scale(pixels, palette, picture->data, picture->linesize, free);
    }
    return queue->queuePicture(queue->lastPicture());
}

// The sound is encoded here too; the writer puts its packets in the file
// where the frames so far end.
bool writeMovieSound(const int16_t* samples, size_t frames) {
    Packets packets;
    if (!sound.add(samples, frames, packets)) return false;
    return queue->queueSound(std::move(packets));
}

bool closeMovie() {
    bool ok = queue->stop();
    Packets last;
    if (ok) ok = sound.flush(last) && writePackets(movie, last);
    ok = finishEncoders(movie) && ok;
    freeAll();
    return ok;
}

void discardMovie() {
    if (queue) queue->stop();
    freeAll();
    std::remove(outputPath.c_str());
}

}  // namespace capture
