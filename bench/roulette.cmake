# One frame of the roulette screen while the ball runs (headless renderer).
if(TARGET orv_client_roulette)
  orv_bench(roulette_bench orv_client_roulette orv_client_play orv_client_state orv_protocol orv_platform)
endif()
