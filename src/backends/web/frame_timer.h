#pragma once

#include <algorithm>
#include <cstddef>
#include <vector>

namespace ks {

// Frame times the page measures for the browser benchmark: the time from one animation-frame callback
// to the next (what a player sees) and the time spent inside each.
class FrameTimer {
public:
    void begin(std::size_t frames) {
        wanted_ = frames;
        intervals_.clear();
        busy_.clear();
        last_ = -1;
    }
    // A callback that started at `start` and ended at `end`, in milliseconds.
    void add(double start, double end) {
        if (done()) return;
        if (last_ >= 0) {
            intervals_.push_back(start - last_);
            busy_.push_back(end - start);
        }
        last_ = start;
    }
    bool done() const { return wanted_ == 0 || intervals_.size() >= wanted_; }
    std::size_t count() const { return intervals_.size(); }
    static double median(std::vector<double> v) {
        if (v.empty()) return 0;
        std::nth_element(v.begin(), v.begin() + v.size() / 2, v.end());
        return v[v.size() / 2];
    }
    static double max(const std::vector<double>& v) {
        return v.empty() ? 0 : *std::max_element(v.begin(), v.end());
    }
    static double mean(const std::vector<double>& v) {
        double sum = 0;
        for (double x : v)
            sum += x;
        return v.empty() ? 0 : sum / static_cast<double>(v.size());
    }
    const std::vector<double>& intervals() const { return intervals_; }
    const std::vector<double>& busy() const { return busy_; }

private:
    std::size_t wanted_ = 0;
    std::vector<double> intervals_, busy_;
    double last_ = -1;
};

} // namespace ks
