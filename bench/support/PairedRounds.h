#pragma once
// Paired rounds: a speed ratio between two pieces of code measured on a
// shared machine. Each round times the measured code and its reference in
// turn, in slices whose order alternates, on the thread's own CPU clock (time
// the thread spent preempted by other programs counts for neither side); the
// round's ratio is measured / reference. The goal compares the median over
// the rounds, and the range shows how far single rounds strayed.
//
//   PairedRounds& rounds = RoundsOf("eq vs fil4");
//   for (auto _ : state) rounds.RunRound([&] { ours(); }, [&] { theirs(); }, 20);

#include <time.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

inline double ThreadCpuSeconds() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) * 1e-9;
}

class PairedRounds {
public:
    // One round of `slices` calls of each side, the side that goes first
    // alternating from slice to slice, so neither always finds the caches
    // warm. Returns the round's ratio.
    template <typename Measured, typename Reference>
    double RunRound(Measured&& measured, Reference&& reference, int slices) {
        double measuredSeconds = 0.0, referenceSeconds = 0.0;
        for (int slice = 0; slice < slices; ++slice) {
            if (slice % 2 == 0) {
                measuredSeconds += Time(measured);
                referenceSeconds += Time(reference);
            } else {
                referenceSeconds += Time(reference);
                measuredSeconds += Time(measured);
            }
        }
        measuredSeconds_ += measuredSeconds;
        referenceSeconds_ += referenceSeconds;
        const double ratio = referenceSeconds > 0.0 ? measuredSeconds / referenceSeconds : 0.0;
        ratios_.push_back(ratio);
        return ratio;
    }

    int Count() const { return int(ratios_.size()); }
    double Median() const {
        if (ratios_.empty()) return 0.0;
        std::vector<double> sorted = ratios_;
        std::sort(sorted.begin(), sorted.end());
        const size_t half = sorted.size() / 2;
        return sorted.size() % 2 ? sorted[half] : 0.5 * (sorted[half - 1] + sorted[half]);
    }
    double Lowest() const { return ratios_.empty() ? 0.0 : *std::min_element(ratios_.begin(), ratios_.end()); }
    double Highest() const { return ratios_.empty() ? 0.0 : *std::max_element(ratios_.begin(), ratios_.end()); }
    // CPU seconds of each side over all rounds.
    double MeasuredSeconds() const { return measuredSeconds_; }
    double ReferenceSeconds() const { return referenceSeconds_; }

private:
    template <typename Call>
    static double Time(Call& call) {
        const double start = ThreadCpuSeconds();
        call();
        return ThreadCpuSeconds() - start;
    }

    std::vector<double> ratios_;
    double measuredSeconds_ = 0.0;
    double referenceSeconds_ = 0.0;
};

// The rounds of every paired measurement of the program, by name.
inline PairedRounds& RoundsOf(const std::string& name) {
    static std::map<std::string, PairedRounds> rounds;
    return rounds[name];
}
