/*
 * Turns interleaved stereo 16-bit samples into two float planes and hands them to the audio
 * encoder one encoder frame at a time. open must run first: it stores the encoders and sizes the
 * reusable frame from the encoder's settings. add buffers the samples and encodes every whole
 * frame, and flush encodes the remainder as one shorter frame. samples_ counts the samples already
 * encoded and becomes each frame's pts.
 */
#include "capture/sound_framing.h"

#include <cstring>

namespace capture {

bool SoundFraming::open(const MovieEncoders& movie, std::string& error) {
    movie_ = &movie;
    frame_ = av_frame_alloc();
    frame_->format = movie.audio->sample_fmt;
    frame_->nb_samples = movie.audio->frame_size;
    frame_->sample_rate = movie.audio->sample_rate;
    av_channel_layout_copy(&frame_->ch_layout, &movie.audio->ch_layout);
    if (av_frame_get_buffer(frame_, 0) < 0) return error = "out of memory", false;
    return true;
}

bool SoundFraming::add(const int16_t* samples, size_t frames, Packets& packets) {
    for (size_t i = 0; i < frames; ++i) {
        // Dividing by 32768 maps -32768 to exactly -1.0, and 32767 to just under 1.0.
        left_.push_back(float(samples[2 * i]) / 32768.0f);
        right_.push_back(float(samples[2 * i + 1]) / 32768.0f);
    }
    const size_t whole = size_t(movie_->audio->frame_size);
    while (left_.size() >= whole)
        if (!encodePending(int(whole), packets)) return false;
    return true;
}

bool SoundFraming::flush(Packets& packets) { return left_.empty() || encodePending(int(left_.size()), packets); }

void SoundFraming::free() {
    av_frame_free(&frame_);
    left_.clear();
    right_.clear();
    samples_ = 0;
}

// Hands `count` pending samples (at most one encoder frame) to the encoder.
bool SoundFraming::encodePending(int count, Packets& packets) {
    // The encoder may still hold a reference to the last frame's buffer, so the buffer is made
    // writable before it is overwritten.
    if (av_frame_make_writable(frame_) < 0) return false;
    frame_->nb_samples = count;
    // Floats are copied into two planes, so the encoder's format and layout set up in open must be
    // planar float stereo.
    std::memcpy(frame_->data[0], left_.data(), sizeof(float) * size_t(count));
    std::memcpy(frame_->data[1], right_.data(), sizeof(float) * size_t(count));
    // pts counts samples from zero, so with frames of 1024 the third frame gets pts 2048.
    frame_->pts = samples_;
    samples_ += count;
    left_.erase(left_.begin(), left_.begin() + count);
    right_.erase(right_.begin(), right_.begin() + count);
    return encode(movie_->audio, movie_->audioStream, frame_, packets);
}

}  // namespace capture
