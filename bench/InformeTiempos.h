#pragma once

#include <benchmark/benchmark.h>

#include <map>
#include <string>
#include <vector>

// The console reporter, keeping each benchmark's wall and CPU time per
// iteration for the ratios a benchmark prints at the end of its run.
class TInformeTiempos : public benchmark::ConsoleReporter {
public:
    std::map<std::string, double> tiempos, tiemposCpu;
    void ReportRuns(const std::vector<Run> &runs) override
    {
        for (const Run &r : runs) {
            tiempos[r.benchmark_name()] = r.GetAdjustedRealTime();
            tiemposCpu[r.benchmark_name()] = r.GetAdjustedCPUTime();
        }
        ConsoleReporter::ReportRuns(runs);
    }
};
