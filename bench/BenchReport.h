#pragma once

// What every comparison of the benchmarks shares: each side runs several repetitions,
// their median, minimum, maximum and coefficient of variation are reported, and the
// comparison is decided on the medians. The sides of a comparison take turns, repetition
// by repetition (inTurns), and the spread of the rounds' ratios is printed with it; Google
// Benchmark's runs, one benchmark after the other, give the detail. The console reporter
// writes no colour codes: scripts/bench reads its "<name> ratio <x>" lines.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace bench {

// What went wrong in this program's comparisons (a benchmark that reported an error, a
// ratio that could not be measured, a side that did other work than the other): the
// program then ends with a non-zero status, which scripts/bench reports.
inline int& failures() {
  static int n = 0;
  return n;
}
inline void failure(const char* program, const std::string& what) {
  ++failures();
  std::fprintf(stderr, "%s: %s\n", program, what.c_str());
  std::fflush(stderr);
}
// The status main() returns: its own, or 1 when a comparison failed.
inline int exitStatus(int rc) { return rc != 0 ? rc : failures() > 0 ? 1 : 0; }

inline double minimumOf(const std::vector<double>& v) {
  return v.empty() ? 0 : *std::min_element(v.begin(), v.end());
}

inline double maximumOf(const std::vector<double>& v) {
  return v.empty() ? 0 : *std::max_element(v.begin(), v.end());
}

// `n` repetitions, reported by their aggregates only (mean, median, stddev, cv, min, max).
inline benchmark::internal::Benchmark* repeated(benchmark::internal::Benchmark* b, int n = 7) {
  return b->Repetitions(n)
      ->ComputeStatistics("min", minimumOf)
      ->ComputeStatistics("max", maximumOf)
      ->DisplayAggregatesOnly(true);
}

// The same as a benchmark's Apply() argument: BENCHMARK(BM_x)->Apply(bench::repeatedTimes<5>).
template <int N>
void repeatedTimes(benchmark::internal::Benchmark* b) {
  repeated(b, N);
}

// The seconds `f` takes, by the steady clock.
inline double secondsOf(const std::function<void()>& f) {
  const auto t0 = std::chrono::steady_clock::now();
  f();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

// The sides of a comparison timed in turns: every round runs each side once, and the side
// that goes first moves on by one each round, so that a slow spell of a busy machine falls
// on every side alike instead of on whichever ran during it, and no side always finds the
// heap and the server as the same other side left them. A side returns the seconds its
// repetition took (so that it can leave its own preparation out); samples[k][i] is side
// k's time in round i.
struct Turns {
  std::vector<std::vector<double>> samples;
  const std::vector<double>& operator[](size_t k) const { return samples[k]; }
};

inline Turns inTurns(int rounds, const std::vector<std::function<double()>>& sides) {
  Turns t;
  t.samples.assign(sides.size(), std::vector<double>(size_t(rounds), 0.0));
  const size_t n = sides.size();
  for (int i = 0; i < rounds; ++i)
    for (size_t j = 0; j < n; ++j) {
      const size_t k = (size_t(i) + j) % n;
      t.samples[k][size_t(i)] = sides[k]();
    }
  return t;
}

// A side that times one repetition as `times` runs of `f` together, in seconds a run
// (for work too short to time alone).
inline std::function<double()> perRun(int times, std::function<void()> f) {
  return [times, f = std::move(f)] {
    return secondsOf([&] {
             for (int i = 0; i < times; ++i) f();
           }) /
           times;
  };
}

// The aggregates of one benchmark, in seconds.
struct Figures {
  double median = 0, min = 0, max = 0, cv = 0;  // wall time; cv as a fraction of the mean
  double cpuMedian = 0, cpuMin = 0, cpuMax = 0;
  int repetitions = 0;
  bool valid() const { return repetitions > 0 && median > 0; }
};

// A console reporter without colours that keeps each benchmark's aggregates under its
// function name and arguments ("BM_ListingPdf/10000").
class Collector : public benchmark::ConsoleReporter {
 public:
  Collector() : ConsoleReporter(OO_Tabular) {}
  std::map<std::string, Figures> figures;

  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& r : runs) {
      if (r.error_occurred) {
        failure("benchmark", r.benchmark_name() + " failed: " + r.error_message);
        continue;
      }
      std::string key = r.run_name.function_name;
      if (!r.run_name.args.empty()) key += "/" + r.run_name.args;
      Figures& f = figures[key];
      const double unit = 1.0 / benchmark::GetTimeUnitMultiplier(r.time_unit);
      const double real = r.GetAdjustedRealTime() * unit;
      const double cpu = r.GetAdjustedCPUTime() * unit;
      if (r.run_type == Run::RT_Iteration) {  // a benchmark run once: its only figure
        if (f.repetitions == 0) f = {real, real, real, 0, cpu, cpu, cpu, 1};
      } else if (r.aggregate_name == "median") {
        f.median = real;
        f.cpuMedian = cpu;
        f.repetitions = int(r.repetitions);
      } else if (r.aggregate_name == "min") {
        f.min = real;
        f.cpuMin = cpu;
      } else if (r.aggregate_name == "max") {
        f.max = real;
        f.cpuMax = cpu;
      } else if (r.aggregate_name == "cv") {
        f.cv = r.real_accumulated_time;  // a percentage aggregate: a plain fraction
      }
    }
    ConsoleReporter::ReportRuns(runs);
  }

  const Figures* find(const std::string& key) const {
    auto it = figures.find(key);
    return it == figures.end() || !it->second.valid() ? nullptr : &it->second;
  }
};

// "wall median 41.2 ms (40.8..43.0, cv 1.9%), CPU median 30.1 ms (29.9..30.6), 7 runs"
inline std::string describe(const Figures& f) {
  auto ms = [](double s) { return s * 1e3; };
  char buf[256];
  int n = std::snprintf(buf, sizeof buf, "wall median %.3f ms (%.3f..%.3f, cv %.1f%%)",
                        ms(f.median), ms(f.min), ms(f.max), f.cv * 100);
  if (f.cpuMedian > 0)
    n += std::snprintf(buf + n, sizeof buf - size_t(n), ", CPU median %.3f ms (%.3f..%.3f)",
                       ms(f.cpuMedian), ms(f.cpuMin), ms(f.cpuMax));
  std::snprintf(buf + n, sizeof buf - size_t(n), ", %d runs", f.repetitions);
  return buf;
}

// Prints both sides' figures and "<name> ratio <ours/baseline>" on the wall-time medians
// (the CPU-time medians' ratio beside it on the detail line, when both have one).
inline void printRatio(const char* name, const Figures& o, const Figures& b) {
  std::printf("%s: ours %s\n", name, describe(o).c_str());
  std::printf("%s: baseline %s\n", name, describe(b).c_str());
  std::printf("%s: ratio of the wall medians %.3f (extremes %.3f..%.3f)", name, o.median / b.median,
              o.min / b.max, o.max / b.min);
  if (o.cpuMedian > 0 && b.cpuMedian > 0)
    std::printf(", of the CPU medians %.3f", o.cpuMedian / b.cpuMedian);
  std::printf("\n%s ratio %.3f\n", name, o.median / b.median);
  std::fflush(stdout);
}

inline void printRatio(const char* name, const Collector& c, const std::string& ours,
                       const std::string& baseline) {
  const Figures* o = c.find(ours);
  const Figures* b = c.find(baseline);
  if (o && b) return printRatio(name, *o, *b);
  std::printf("%s: not measured (%s or %s missing)\n", name, ours.c_str(), baseline.c_str());
  std::fflush(stdout);
  failure(name, "not measured");
}

// Median, minimum and maximum of samples taken by hand (a process started once per
// sample), in the same words as the benchmarks' figures.
inline Figures figuresOf(std::vector<double> samples) {
  Figures f;
  if (samples.empty()) return f;
  std::sort(samples.begin(), samples.end());
  const size_t n = samples.size();
  f.median = n % 2 ? samples[n / 2] : (samples[n / 2 - 1] + samples[n / 2]) / 2;
  f.min = samples.front();
  f.max = samples.back();
  double mean = 0, var = 0;
  for (double s : samples) mean += s;
  mean /= double(n);
  for (double s : samples) var += (s - mean) * (s - mean);
  f.cv = n > 1 && mean > 0 ? std::sqrt(var / double(n - 1)) / mean : 0;
  f.repetitions = int(n);
  return f;
}

// Prints a comparison timed in turns (bench::inTurns): both sides' figures, and the ratio
// of the medians with the spread of the rounds' own ratios (each round's time of ours
// over the baseline's in the same round) on the line scripts/bench shows:
//   "<name> ratio <x> (rounds <min>..<max>, <n> rounds)"
inline void printRatio(const char* name, const std::vector<double>& ours,
                       const std::vector<double>& baseline) {
  const Figures o = figuresOf(ours), b = figuresOf(baseline);
  if (!o.valid() || !b.valid() || ours.size() != baseline.size()) {
    std::printf("%s: not measured\n", name);
    std::fflush(stdout);
    failure(name, "not measured");
    return;
  }
  std::vector<double> r;
  for (size_t i = 0; i < ours.size(); ++i)
    if (baseline[i] > 0) r.push_back(ours[i] / baseline[i]);
  const Figures rounds = figuresOf(r);
  std::printf("%s: ours %s\n", name, describe(o).c_str());
  std::printf("%s: baseline %s\n", name, describe(b).c_str());
  std::printf("%s: ratio of the medians %.3f; of each round %.3f median (%.3f..%.3f, cv %.1f%%)\n",
              name, o.median / b.median, rounds.median, rounds.min, rounds.max, rounds.cv * 100);
  std::printf("%s ratio %.3f (rounds %.3f..%.3f, %d rounds)\n", name, o.median / b.median,
              rounds.min, rounds.max, rounds.repetitions);
  std::fflush(stdout);
}

}  // namespace bench
