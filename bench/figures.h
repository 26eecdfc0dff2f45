#pragma once

#include <string_view>
#include <vector>

/// What the benchmarks share: one table on standard output, a line for each figure.
namespace nv::bench {

void printHeading(std::string_view heading);

/// A figure that only explains another.
void printFigure(std::string_view name, std::string_view value);
void printFigure(std::string_view name, std::string_view value, std::string_view target, bool isMet);

/// Seconds since some fixed moment.
double wallTime();

template <typename Work>
double secondsFor(Work work) {
    const double start = wallTime();
    work();
    return wallTime() - start;
}

double median(std::vector<double> values);

}  // namespace nv::bench
