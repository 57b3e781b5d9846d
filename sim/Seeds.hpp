#pragma once
// How a run's one seed becomes the seeds of its independent streams (threads, MPI ranks).
//
// A run is cut into S streams (S = ranks x streamsPerProcess(threads)); stream k plays its share
// of the games on its own engine. With S = 1 the engine's MersenneTwister is seeded with the run seed itself, so a
// one-thread run reproduces a plain `SetupGame(settings, true)` with that seed. With S > 1 stream k
// seeds its MersenneTwister with the low 32 bits of splitmix64(seed + (k + 1) * golden), where
// golden = 0x9E3779B97F4A7C15 and splitmix64 is the finaliser of the SplitMix64 generator. The
// outcome-shaping source of stream k always gets splitmix64(mtSeed(k) xor shapingSalt), so the two
// sources of a stream never share a state. Same seed and same S give the same streams.
#include <cstdint>

namespace orv::sim {

inline constexpr uint64_t kGolden = 0x9E3779B97F4A7C15ull;
inline constexpr uint64_t kShapingSalt = 0xD1B54A32D192ED03ull;

constexpr uint64_t splitmix64(uint64_t x) {
    x += kGolden;
    x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ull;
    x = (x ^ (x >> 27)) * 0x94D049BB133111EBull;
    return x ^ (x >> 31);
}

// Streams of one process running `threads` workers: one for a single thread (so that one thread
// replays the plain loop on the run seed), otherwise kStreamsPerThread per thread, so that a worker
// finishing early takes another stream instead of waiting for a slower core.
inline constexpr int64_t kStreamsPerThread = 8;
constexpr int64_t streamsPerProcess(int64_t threads) { return threads <= 1 ? 1 : threads * kStreamsPerThread; }

// Seed of stream `index` of `streams` for the engine's MersenneTwister.
constexpr int32_t streamSeed(uint64_t seed, uint64_t index, uint64_t streams) {
    if (streams <= 1) return static_cast<int32_t>(static_cast<uint32_t>(seed));
    return static_cast<int32_t>(static_cast<uint32_t>(splitmix64(seed + (index + 1) * kGolden)));
}

// Seed of the outcome-shaping source of the same stream.
constexpr uint64_t shapingSeed(uint64_t seed, uint64_t index, uint64_t streams) {
    return splitmix64(static_cast<uint32_t>(streamSeed(seed, index, streams)) ^ kShapingSalt);
}

// Games of stream `index` when `games` are cut into `streams` shares: game i belongs to stream
// i mod streams, so the first `games mod streams` streams play one game more.
constexpr int64_t streamGames(int64_t games, int64_t index, int64_t streams) {
    return games / streams + (index < games % streams ? 1 : 0);
}

}  // namespace orv::sim
