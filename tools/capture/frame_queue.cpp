/*
 * Three reusable pictures and one job queue are shared by the caller and a single writer thread,
 * under lock_ and changed_. The caller takes a picture with freePicture, fills it and queues it.
 * handOver counts the queued picture in frameCount_ so it is not handed out again. The writer pops
 * jobs in order, runs each outside the lock and then releases the picture. A failed job stops the
 * writer and makes later hand-overs return false, while stop lets the writer drain the queue and
 * joins it.
 */
#include "capture/frame_queue.h"

namespace capture {

namespace {

// Frames waiting for the writer thread; enough to ride out a slow frame.
constexpr size_t kQueueLimit = 16;

}  // namespace

FrameQueue::FrameQueue(std::function<bool(AVFrame*)> encodePicture, std::function<bool(const Packets&)> writeSound)
    : encodePicture_(std::move(encodePicture)), writeSound_(std::move(writeSound)) {}

FrameQueue::~FrameQueue() {
    stop();
    // Calls stop first, so the writer no longer touches a picture while it is freed.
    for (AVFrame*& picture : pictures_) av_frame_free(&picture);
}

bool FrameQueue::allocate(int width, int height, std::string& error) {
    for (AVFrame*& picture : pictures_) {
        picture = av_frame_alloc();
        picture->format = AV_PIX_FMT_YUV420P;
        picture->width = width;
        picture->height = height;
        if (av_frame_get_buffer(picture, 0) < 0) return error = "out of memory", false;
    }
    return true;
}

int FrameQueue::freePicture() {
    int free = -1;
    {
        std::unique_lock lock(lock_);
        // Of the pictures with no waiting frame, the highest convertedAt wins. With stamps 5, 6
        // and 7 and all three free, the picture stamped 7 is chosen.
        changed_.wait(lock, [&] {
            for (int i = 0; i < kPictures; ++i)
                if (frameCount_[size_t(i)] == 0 && (free < 0 || convertedAt_[size_t(i)] > convertedAt_[size_t(free)]))
                    free = i;
            return free >= 0 || failed_;
        });
        if (failed_) return -1;
    }
    // Gives the picture buffers of its own if they are still shared, so its rows can be
    // overwritten in place.
    if (av_frame_make_writable(pictures_[size_t(free)]) < 0) return -1;
    lastPicture_ = free;
    convertedAt_[size_t(free)] = ++conversions_;
    return free;
}

bool FrameQueue::queuePicture(int index) {
    Job job;
    job.picture = index;
    return handOver(std::move(job));
}

bool FrameQueue::queueSound(Packets&& packets) {
    Job job;
    job.sound = std::move(packets);
    return handOver(std::move(job));
}

bool FrameQueue::handOver(Job&& job) {
    std::unique_lock lock(lock_);
    // The writer starts with the first job after construction or after stop, with both flags
    // cleared.
    if (!writer_.joinable()) {
        noMoreJobs_ = failed_ = false;
        writer_ = std::thread(&FrameQueue::writeJobs, this);
    }
    // Blocks while 16 jobs are waiting.
    changed_.wait(lock, [&] { return jobs_.size() < kQueueLimit || noMoreJobs_; });
    if (failed_) return false;
    if (job.picture >= 0) ++frameCount_[size_t(job.picture)];
    jobs_.push_back(std::move(job));
    changed_.notify_all();
    return true;
}

bool FrameQueue::stop() {
    {
        std::lock_guard lock(lock_);
        noMoreJobs_ = true;
    }
    changed_.notify_all();
    if (writer_.joinable()) writer_.join();
    frameCount_.fill(0);
    lastPicture_ = -1;
    convertedAt_.fill(0);
    return !failed_;
}

bool FrameQueue::encodeFrame(int index) {
    const bool ok = encodePicture_(pictures_[size_t(index)]);
    {
        std::lock_guard lock(lock_);
        --frameCount_[size_t(index)];
    }
    changed_.notify_all();
    return ok;
}

void FrameQueue::writeJobs() {
    for (;;) {
        Job job;
        {
            std::unique_lock lock(lock_);
            changed_.wait(lock, [&] { return !jobs_.empty() || noMoreJobs_; });
            if (jobs_.empty()) return;
            job = std::move(jobs_.front());
            jobs_.pop_front();
        }
        // Wakes hand-overs that are waiting for room in the queue.
        changed_.notify_all();
        const bool ok = job.picture >= 0 ? encodeFrame(job.picture) : writeSound_(job.sound);
        if (!ok) {
            std::lock_guard lock(lock_);
            failed_ = true;
            jobs_.clear();
            frameCount_.fill(0);
            noMoreJobs_ = true;
            changed_.notify_all();
            return;
        }
    }
}

}  // namespace capture
