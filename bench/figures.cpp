#include "figures.h"

#include <fmt/core.h>

#include <algorithm>
#include <chrono>
#include <cstdio>

namespace nv::bench {

void printHeading(std::string_view heading) {
    fmt::print("\n{}\n", heading);
    std::fflush(stdout);
}

void printFigure(std::string_view name, std::string_view value) {
    fmt::print("  {:<46}{:>20}\n", name, value);
    std::fflush(stdout);
}

void printFigure(std::string_view name, std::string_view value, std::string_view target, bool isMet) {
    fmt::print("  {:<46}{:>20}   {:<8}{}\n", name, value, isMet ? "meets" : "MISSES", target);
    std::fflush(stdout);
}

double wallTime() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

double median(std::vector<double> values) {
    std::ranges::sort(values);
    return values.at(values.size() / 2);
}

}  // namespace nv::bench
