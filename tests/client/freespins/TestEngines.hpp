// Engines of the real titles, set up as their controllers do, with every random source seeded.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "SlotFunc/CasinoFunc.hpp"
#include "sim/Titles.hpp"

namespace freespinstest {

// An unknown title gives a null pointer, so callers check the result before using it.
inline std::unique_ptr<SlotFunc::CasinoFunc> makeEngine(std::string_view title, std::uint64_t seed = 7) {
  const orv::sim::TitleInfo* info = orv::sim::findTitle(title);
  if (!info) return nullptr;
  SlotFunc::CasinoSettings s;
  orv::sim::applyTitle(s, *info);
  auto engine = std::make_unique<SlotFunc::CasinoFunc>(static_cast<std::int32_t>(seed));
  engine->setLogSink([](const std::string&) {});
  engine->setAssetsRoot(ORVANTA_TEST_ASSETS_DIR);
  engine->SetupGame(s, false);
  engine->setBetInCoins(10);
  // Derived from the seed but different from it: 7 gives 218.
  engine->setShouldBeAWInRandom(std::make_unique<SlotFunc::helper::TimeSeededRandom>(seed * 31 + 1));
  // The counter is shared with the factory, which outlives this function. Successive generators
  // get 7, 8, 9 and so on, which makes a run repeatable.
  auto next = std::make_shared<std::uint64_t>(seed);
  engine->setPlatformRandomFactory(
      [next] { return std::make_unique<SlotFunc::helper::TimeSeededRandom>((*next)++); });
  return engine;
}

}  // namespace freespinstest
