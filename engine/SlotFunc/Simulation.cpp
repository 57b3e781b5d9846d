// The tuning tools: console simulation, statistics report and reel-strip tools.
#include "SlotFunc/CasinoFunc.hpp"

namespace SlotFunc {

void CasinoFunc::printStatistics() {}

void CasinoFunc::printDataStructures() {}

int64_t CasinoFunc::baseGameNumberOfCombinations() { return 0; }

Strips CasinoFunc::initialReels(int32_t /*targetLength*/) { return {}; }

void CasinoFunc::shuffle(Strips& /*strips*/, int32_t /*stackSize*/, int32_t /*repeats*/) {}

void CasinoFunc::Swap(std::vector<std::vector<std::string>>& /*list*/, int32_t /*indexA*/, int32_t /*indexB*/) {}

void CasinoFunc::applyStripTools() {}

void CasinoFunc::runSimulation() {}

}  // namespace SlotFunc
