# Engine spin throughput (single core).
orv_bench(engine_bench slotfunc)
target_compile_definitions(engine_bench PRIVATE ORVANTA_BENCH_FIXTURES_DIR="${ORVANTA_FIXTURES_DIR}"
                                               ORVANTA_BENCH_ASSETS_DIR="${ORVANTA_ASSETS_DIR}")
