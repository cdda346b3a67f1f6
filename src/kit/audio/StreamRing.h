#pragma once
// A single-producer, single-consumer ring of audio frames: the game thread
// decodes into it, the mixer reads from it, neither waits for the other and
// neither allocates once it is made.
#include <algorithm>
#include <atomic>
#include <cstddef>
#include <cstring>
#include <vector>

namespace kit {

class StreamRing {
public:
    StreamRing(int channels, int capacityFrames)
        : channels_(channels), capacity_((size_t)capacityFrames), data_((size_t)capacityFrames * channels) {}

    int channels() const { return channels_; }
    size_t capacity() const { return capacity_; }
    // Producer side.
    size_t space() const { return capacity_ - (head_.load(std::memory_order_relaxed) - tail_.load(std::memory_order_acquire)); }
    void write(const float* frames, size_t count) {
        size_t head = head_.load(std::memory_order_relaxed);
        count = std::min(count, space());
        for (size_t done = 0; done < count;) {
            const size_t at = (head + done) % capacity_;
            const size_t run = std::min(count - done, capacity_ - at);
            std::memcpy(&data_[at * channels_], frames + done * channels_, run * channels_ * sizeof(float));
            done += run;
        }
        head_.store(head + count, std::memory_order_release);
    }
    // Consumer side.
    size_t available() const { return head_.load(std::memory_order_acquire) - tail_.load(std::memory_order_relaxed); }
    size_t read(float* out, size_t count) {
        const size_t tail = tail_.load(std::memory_order_relaxed);
        count = std::min(count, available());
        for (size_t done = 0; done < count;) {
            const size_t at = (tail + done) % capacity_;
            const size_t run = std::min(count - done, capacity_ - at);
            std::memcpy(out + done * channels_, &data_[at * channels_], run * channels_ * sizeof(float));
            done += run;
        }
        tail_.store(tail + count, std::memory_order_release);
        return count;
    }
    // Only while neither side uses the ring.
    void clear() {
        head_.store(0);
        tail_.store(0);
    }

private:
    int channels_;
    size_t capacity_;
    std::vector<float> data_;
    std::atomic<size_t> head_{0}, tail_{0};
};

} // namespace kit
