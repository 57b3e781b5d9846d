#pragma once
// The command line of slotsim and slotsim-mpi (one parser for both) and the run they share.
#include <cstdint>
#include <optional>
#include <string>

#include "sim/Runner.hpp"

namespace slotsim {

struct Options {
    orv::sim::RunOptions run;
    bool seedGiven = false;
};

// Parses argv into `options`. Returns an exit code when the program must stop here: 0 after
// --help (printed to standard output), 2 after an error (one line on standard error, unless
// `quiet`). `defaultThreads` is the thread count without --threads.
std::optional<int> parse(int argc, char** argv, const std::string& program, int32_t defaultThreads, bool quiet,
                         Options& options);

// Runs the simulation and prints the report and the extras; returns the exit code. Errors go to
// standard error as one line (when `printing`).
int runAndReport(const std::string& program, Options& options, orv::sim::Combiner& combiner);

}  // namespace slotsim
