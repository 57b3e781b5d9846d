# One frame of the slot screen while every reel spins (headless renderer).
if(TARGET orv_client_slot)
  orv_bench(slot_bench orv_client_slot orv_client_net orv_client_state orv_records)
endif()
