# Simulator throughput: the engine's bare game loop against the simulator's run on one and on all cores.
if(TARGET orv_sim)
  orv_bench(sim_bench orv_sim)
  target_compile_definitions(sim_bench PRIVATE ORVANTA_BENCH_ASSETS_DIR="${ORVANTA_ASSETS_DIR}")
endif()
