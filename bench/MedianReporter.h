#pragma once

#include <benchmark/benchmark.h>

#include <set>
#include <string>
#include <vector>

// A console reporter that hands each benchmark's figures to Keep once they are final: the median
// when the run has repetitions (single runs on a busy machine scatter widely), else the one run.
// The benchmarks print their ratios from what Keep stored, after the table.
class cMedianReporter : public benchmark::ConsoleReporter
{
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const Run& run : runs)
        {
            const std::string name = run.run_name.str();
            const bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
            if (!median &&
                (run.run_type != Run::RT_Iteration || run.iterations == 0 || m_medians.count(name)))
                continue;
            if (median)
                m_medians.insert(name);
            Keep(name, run);
        }
        ConsoleReporter::ReportRuns(runs);
    }

protected:
    virtual void Keep(const std::string& name, const Run& run) = 0;

private:
    std::set<std::string> m_medians;
};
