// slotsim: the simulator's command line (see --help and docs/SIMULATOR.md).
#include <thread>

#include "Options.hpp"

int main(int argc, char** argv) {
    slotsim::Options options;
    const auto cores = static_cast<int32_t>(std::max(1u, std::thread::hardware_concurrency()));
    if (auto code = slotsim::parse(argc, argv, "slotsim", cores, false, options)) return *code;
    orv::sim::Combiner single;
    return slotsim::runAndReport("slotsim", options, single);
}
