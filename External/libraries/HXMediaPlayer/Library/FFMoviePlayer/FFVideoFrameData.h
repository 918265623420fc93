#pragma once
// One slot of the video frame ring: a converted picture's bytes and its time stamp. The ring's
// locks hand a slot to one writer or one reader at a time; the time stamp is atomic besides.

#include <atomic>
#include <cstdint>
#include <vector>

class FFVideoFrameData {
public:
    std::vector<std::uint8_t>& data() { return data_; }
    const std::vector<std::uint8_t>& data() const { return data_; }
    std::int64_t pts() const { return pts_.load(); }
    void setPts(std::int64_t microseconds) { pts_.store(microseconds); }

private:
    std::vector<std::uint8_t> data_;
    std::atomic<std::int64_t> pts_ = 0;
};
