# One frame of the runtime with a thousand tweened sprites, drawn by the headless renderer.
if(TARGET orv_runtime_demo)
  orv_bench(runtime_bench orv_runtime_demo)
endif()
