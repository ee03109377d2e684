#include "BenchTable.h"

#include <algorithm>
#include <cstdio>

namespace {
std::vector<BenchRow>& Rows()
{
    static std::vector<BenchRow> rows;
    return rows;
}
}  // namespace

void AddBenchRow(const std::string& caseName, const std::string& size, double ours, const std::string& reference,
                 double referenceValue)
{
    Rows().push_back(BenchRow{caseName, size, ours, reference, referenceValue});
}

void PrintBenchTable()
{
    std::printf("\n| case | size | ours | reference | reference figure | ratio |\n");
    std::printf("|---|---|---:|---|---:|---:|\n");
    for (const BenchRow& row : Rows()) {
        if (row.referenceValue > 0.0)
            std::printf("| %s | %s | %.4g | %s | %.4g | %.3f |\n", row.caseName.c_str(), row.size.c_str(), row.ours,
                        row.reference.c_str(), row.referenceValue, row.ours / row.referenceValue);
        else
            std::printf("| %s | %s | %.4g | %s | - | - |\n", row.caseName.c_str(), row.size.c_str(), row.ours,
                        row.reference.c_str());
    }
    std::fflush(stdout);
}

double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.empty() ? -1.0 : values[values.size() / 2];
}
