// The pictures the movie's frames are converted into, and the thread that
// encodes and writes them. The caller converts the next frame into a free
// picture while the writer hands the last one to the encoder; sound packets
// go through the same queue, so the file gets frames and sound in the
// order they were handed over.
#pragma once
#include <array>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

#include "capture/movie_encoders.h"

namespace capture {

class FrameQueue {
public:
    static constexpr int kPictures = 3;

    // `encodePicture` encodes and writes one picture as the next frame,
    // `writeSound` writes encoded sound; both run on the writer thread.
    FrameQueue(std::function<bool(AVFrame*)> encodePicture, std::function<bool(const Packets&)> writeSound);
    ~FrameQueue();

    // Allocates the pictures; false with one line in `error`.
    bool allocate(int width, int height, std::string& error);
    // A picture no waiting frame shows, once there is one, as writable;
    // -1 if the writer has failed. Of those, the one converted last has the
    // fewest rows to rewrite.
    int freePicture();
    AVFrame* picture(int index) { return pictures_[size_t(index)]; }
    // The picture filled last (-1 before the first), for a frame that repeats it.
    int lastPicture() const { return lastPicture_; }
    // Queues picture `index` as the next frame; false once the writer has failed.
    bool queuePicture(int index);
    bool queueSound(Packets&& packets);
    // Lets the writer finish what it has; true if all of it was written.
    bool stop();

private:
    struct Job {
        int picture = -1;  // or sound packets
        Packets sound;
    };
    bool handOver(Job&& job);
    void writeJobs();
    bool encodeFrame(int index);

    std::function<bool(AVFrame*)> encodePicture_;
    std::function<bool(const Packets&)> writeSound_;
    std::array<AVFrame*, kPictures> pictures_{};

    // All below is guarded by lock_, but for the caller's own last two.
    std::mutex lock_;
    std::condition_variable changed_;
    std::deque<Job> jobs_;
    bool noMoreJobs_ = false;
    bool failed_ = false;
    std::thread writer_;
    std::array<int, kPictures> frameCount_{};  // how many waiting frames show each picture
    std::array<int64_t, kPictures> convertedAt_{};
    int lastPicture_ = -1;
    int64_t conversions_ = 0;
};

}  // namespace capture
