#pragma once
// Prints every run as the console reporter does and keeps each benchmark's median real time, so that a
// bench can print ratios between its runs when they have all finished (medians of the repetitions, or of
// the runs when aggregates are not reported).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <functional>
#include <map>
#include <string>
#include <vector>

class MedianReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& r : runs) {
            if (r.error_occurred) continue;
            if (r.run_type == Run::RT_Iteration)
                times_[key(r)].push_back(r.GetAdjustedRealTime());
            else if (r.aggregate_name == "median")  // --benchmark_report_aggregates_only
                medians_[key(r)] = r.GetAdjustedRealTime();
        }
        ConsoleReporter::ReportRuns(runs);
    }
    // "BM_Name" or "BM_Name/arg:1"; 0 when it did not run.
    double median(const std::string& name) const {
        if (auto m = medians_.find(name); m != medians_.end()) return m->second;
        auto it = times_.find(name);
        if (it == times_.end() || it->second.empty()) return 0;
        std::vector<double> t = it->second;
        std::sort(t.begin(), t.end());
        return t[t.size() / 2];
    }

private:
    static std::string key(const Run& r) {
        return r.run_name.args.empty() ? r.run_name.function_name
                                       : r.run_name.function_name + "/" + r.run_name.args;
    }
    std::map<std::string, std::vector<double>> times_;
    std::map<std::string, double> medians_;
};

// The benchmark program's main: runs what the command line picks, then `after` with the medians.
inline int runBenchmarks(int argc, char** argv, const std::function<void(const MedianReporter&)>& after) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    MedianReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    after(reporter);
    benchmark::Shutdown();
    return 0;
}
