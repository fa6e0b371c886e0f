# The sampling layer: the thread's generator, the sampling loop built for
# each instruction set (instruction_sets.cmake) and the choice among them.
include(${CMAKE_CURRENT_LIST_DIR}/instruction_sets.cmake)
set(pi_sampling_sources
  ${CMAKE_CURRENT_LIST_DIR}/sampler.cpp
  ${CMAKE_CURRENT_LIST_DIR}/thread_generator.cpp)
