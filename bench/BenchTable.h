#pragma once
// The table every case adds its figures to, printed once at the end.

#include <string>
#include <vector>

struct BenchRow {
    std::string caseName;  // what is measured, with its unit
    std::string size;      // scene and size
    double ours;
    std::string reference;  // which reference
    double referenceValue;  // < 0: none
};

void AddBenchRow(const std::string& caseName, const std::string& size, double ours, const std::string& reference,
                 double referenceValue);
void PrintBenchTable();

// The middle of the sorted values (the upper one of an even count); -1 for none.
double Median(std::vector<double> values);

// Runs this program again under callgrind with childArguments (instrumenting
// only what the child marks) and gives the instructions it counted divided
// by units; -1 when it failed.
double CallgrindInstructions(const std::string& childArguments, double units);
