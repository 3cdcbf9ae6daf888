#pragma once
// The benchmark programs' main: Google Benchmark's console table as usual, and after each
// result one line for scripts:
//   figure <benchmark name> time_<unit>=<real time per iteration> <counter>=<value> ...
// Use BENCH_MAIN_WITH_FIGURES() once per program in place of benchmark_main's main.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <vector>

namespace benchsupport {

class FigureReporter : public benchmark::ConsoleReporter {
 public:
  // Plain text, so each figure line starts its line.
  FigureReporter() : ConsoleReporter(OO_Tabular) {}
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& r : runs) {
      if (r.error_occurred) continue;
      std::printf("figure %s time_%s=%.6g", r.benchmark_name().c_str(), benchmark::GetTimeUnitString(r.time_unit),
                  r.GetAdjustedRealTime());
      for (const auto& [name, counter] : r.counters) std::printf(" %s=%.6g", name.c_str(), static_cast<double>(counter));
      std::printf("\n");
    }
    std::fflush(stdout);
  }
};

}  // namespace benchsupport

namespace benchsupport {

inline int RunWithFigures(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  FigureReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  return 0;
}

}  // namespace benchsupport

#define BENCH_MAIN_WITH_FIGURES() \
  int main(int argc, char** argv) { return benchsupport::RunWithFigures(argc, argv); }
