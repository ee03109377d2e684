/*
 * Keeps the rows of all cases in one list until they are printed as a Markdown table, and counts
 * instructions by running this executable again under callgrind. Rows appear in the order they
 * were added. The count passes from child to parent through a temporary file, which is read and
 * then removed.
 */
#include "BenchTable.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>   // system, atof
#include <cstring>   // strncmp
#include <unistd.h>  // readlink, getpid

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
        // Also keeps the ratio from dividing by zero.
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

double CallgrindInstructions(const std::string& childArguments, double units)
{
    char self[4096];
    // readlink does not terminate the string, so one byte is kept back for the zero.
    const ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
    if (n <= 0)
        return -1.0;
    self[n] = '\0';
    char out[64];
    // The process id keeps two bench runs at the same time from writing to one file.
    std::snprintf(out, sizeof out, "/tmp/korvel-bench-callgrind.%d.out", static_cast<int>(getpid()));
    // The program's path is quoted for the shell, while childArguments is left bare so that it
    // splits into separate arguments.
    const std::string command = std::string("valgrind --tool=callgrind --instr-atstart=no --callgrind-out-file=") +
                                out + " '" + self + "' " + childArguments + " >/dev/null 2>&1";
    if (std::system(command.c_str()) != 0)
        return -1.0;
    std::FILE* f = std::fopen(out, "r");
    if (!f)
        return -1.0;
    char line[1024];
    double total = -1.0;
    // If both lines occur, the later one wins; atof takes the first number after the label.
    while (std::fgets(line, sizeof line, f))
        if (std::strncmp(line, "totals:", 7) == 0 || std::strncmp(line, "summary:", 8) == 0)
            total = std::atof(line + (line[0] == 't' ? 7 : 8));
    std::fclose(f);
    std::remove(out);
    // For example, 4500000 instructions over 300 moves give 15000.
    return total < 0.0 ? -1.0 : total / units;
}
