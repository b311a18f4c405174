#include "Pair.h"

#include <benchmark/benchmark.h>
#include <sched.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <vector>

namespace bench {

const std::string& temporaryHome()
{
    static const std::string folder = [] {
        std::string pattern = (std::filesystem::temp_directory_path() / "velmora-bench-XXXXXX").string();
        if (!mkdtemp(pattern.data()))
            return std::string();
        setenv("VELMORA_HOME", pattern.c_str(), 1);
        return pattern;
    }();
    return folder;
}

namespace {

using Clock = std::chrono::steady_clock;

// Each side runs at least this many single units before the rounds, and the warm-up lasts at least
// this many rounds' time: caches, connections and lazy set-up are ready when the rounds start.
constexpr size_t kWarmUpUnits = 3;
constexpr double kWarmUpRounds = 10;

double median(std::vector<double> values)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    size_t middle = values.size() / 2;
    return values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

// Wall-clock seconds of `units` units of `work` (the work may span threads); nullopt when one failed.
std::optional<double> timeUnits(const Work& work, long units)
{
    auto start = Clock::now();
    for (long i = 0; i < units; ++i) {
        if (!work())
            return std::nullopt;
    }
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// Every thread of the process on the CPU the caller runs on, for as long as it lives; threads
// started meanwhile inherit it. Afterwards every thread gets the caller's former CPUs back.
class OneCpu {
public:
    OneCpu()
    {
        if (sched_getaffinity(0, sizeof saved_, &saved_) != 0)
            return;
        int cpu = sched_getcpu();
        if (cpu < 0)
            return;
        cpu_set_t one;
        CPU_ZERO(&one);
        CPU_SET(cpu, &one);
        active_ = true;
        applyToEveryThread(one);
    }
    ~OneCpu()
    {
        if (active_)
            applyToEveryThread(saved_);
    }
    OneCpu(const OneCpu&) = delete;
    OneCpu& operator=(const OneCpu&) = delete;

private:
    static void applyToEveryThread(const cpu_set_t& cpus)
    {
        std::error_code error;
        for (const auto& task : std::filesystem::directory_iterator("/proc/self/task", error)) {
            pid_t thread = static_cast<pid_t>(std::strtol(task.path().filename().c_str(), nullptr, 10));
            if (thread > 0)
                sched_setaffinity(thread, sizeof cpus, &cpus);
        }
    }

    cpu_set_t saved_{};
    bool active_ = false;
};

struct Units {
    long ours = 1;
    long anchor = 1;
};

// The units each side runs per round: about `roundSeconds` of work each, at least one.
std::optional<Units> warmUp(const Sides& sides, double roundSeconds)
{
    std::vector<double> ours, anchor;
    auto start = Clock::now();
    while (ours.size() < kWarmUpUnits
        || std::chrono::duration<double>(Clock::now() - start).count() < kWarmUpRounds * roundSeconds) {
        std::optional<double> o = timeUnits(sides.ours, 1);
        std::optional<double> a = timeUnits(sides.anchor, 1);
        if (!o || !a)
            return std::nullopt;
        ours.push_back(*o);
        anchor.push_back(*a);
    }
    auto unitsFor = [roundSeconds](double unitSeconds) {
        return unitSeconds > 0 ? std::max(1L, std::lround(roundSeconds / unitSeconds)) : 1L;
    };
    return Units{unitsFor(median(ours)), unitsFor(median(anchor))};
}

void runPair(benchmark::State& state, const std::function<Sides()>& setUp, const PairOptions& options)
{
    for (auto _ : state) {
        OneCpu oneCpu;
        Sides sides = setUp();
        if (!sides.error.empty()) {
            state.SkipWithError(sides.error.c_str());
            break;
        }
        std::optional<Units> units = warmUp(sides, options.roundSeconds);
        if (!units) {
            state.SkipWithError("a side failed during the warm-up");
            break;
        }
        auto runOurs = [&] { return timeUnits(sides.ours, units->ours); };
        auto runAnchor = [&] { return timeUnits(sides.anchor, units->anchor); };
        std::vector<double> ratios, oursUnit, anchorUnit;
        double total = 0;
        bool failed = false;
        for (int round = 0; round < options.rounds && !failed; ++round) {
            // Alternate who goes first, so neither side always inherits the other's leftovers.
            std::optional<double> ours, anchor;
            if (round % 2 == 0) {
                ours = runOurs();
                anchor = ours ? runAnchor() : std::nullopt;
            } else {
                anchor = runAnchor();
                ours = anchor ? runOurs() : std::nullopt;
            }
            failed = !ours || !anchor;
            if (failed || *ours <= 0 || *anchor <= 0)
                continue;
            total += *ours + *anchor;
            oursUnit.push_back(*ours / static_cast<double>(units->ours));
            anchorUnit.push_back(*anchor / static_cast<double>(units->anchor));
            ratios.push_back(oursUnit.back() / anchorUnit.back());
        }
        if (failed) {
            state.SkipWithError("a side failed");
            break;
        }
        state.SetIterationTime(total);
        state.counters["ratio"] = median(ratios);
        state.counters["ours_us"] = median(oursUnit) * 1e6;
        state.counters["anchor_us"] = median(anchorUnit) * 1e6;
        state.counters["ours_units"] = static_cast<double>(units->ours);
        state.counters["anchor_units"] = static_cast<double>(units->anchor);
        state.counters["rounds"] = static_cast<double>(ratios.size());
    }
}

} // namespace

Pair::Pair(const std::string& name, std::function<Sides()> setUp, PairOptions options)
{
    std::string benchmarkName = "BM_" + name;
    std::replace(benchmarkName.begin(), benchmarkName.end(), '-', '_');
    benchmark::RegisterBenchmark(benchmarkName.c_str(),
        [setUp = std::move(setUp), options](benchmark::State& state) { runPair(state, setUp, options); })
        ->Iterations(1)
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond);
}

} // namespace bench
