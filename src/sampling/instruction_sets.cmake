# The instruction sets that the sampling loop is built for, widest first,
# each a sampling path: one line each beyond the architecture's baseline,
#
#     pi_instruction_set(NAME ARCHITECTURE FLAGS...)
#
# and the baseline, last on every architecture. NAME's folder,
# src/sampling/NAME/, holds ops.hpp (its operations for the loop, and the
# path's name) and path.cpp (its sampling path, NAME_path, and how the CPU
# is asked for it), both built with FLAGS. The build compiles each set of
# its architecture, the program's dispatch and the tests' stored-word loops
# take this list from the instruction_sets.inc that it writes, and nothing
# else names the sets.
set(pi_instruction_sets "")
function(pi_instruction_set name architecture)
  if(CMAKE_SYSTEM_PROCESSOR MATCHES "${architecture}")
    # And what the system needs of code for wider vectors (src/os/sources.cmake).
    set(flags ${ARGN} ${pi_os_wide_vector_flags})
    set(pi_instruction_sets ${pi_instruction_sets} ${name} PARENT_SCOPE)
    set(pi_flags_${name} ${flags} PARENT_SCOPE)
  endif()
endfunction()

pi_instruction_set(avx512 "^(x86_64|AMD64)$" -mavx512f -mavx512dq)
# Zig's Clang 16 (cmake/zig.cmake) leaves the avx2 round in the order of its
# instruction selection, which runs slower than GCC's; its scheduler after
# register allocation, which the generic tuning leaves off, with every
# anti-dependency broken (registers renamed, so that a round's vectors can
# interleave), orders the same instructions as fast as GCC's. It costs no
# instruction, and the other sets need nothing of it (docs/performance.md,
# "Zig's builds", has the timings).
set(pi_avx2_schedule "")
if(PI_ZIG_TARGET)
  set(pi_avx2_schedule "SHELL:-mllvm -post-RA-scheduler" "SHELL:-mllvm -break-anti-dependencies=all")
endif()
pi_instruction_set(avx2 "^(x86_64|AMD64)$" -mavx2 ${pi_avx2_schedule})
# Zig's driver (cmake/zig.cmake) reads -march as the name of a CPU: there
# the same set is a generic CPU's with the features added.
if(PI_ZIG_TARGET)
  set(pi_armv8_2_sha3 -mcpu=generic+v8_2a+sha3)
else()
  set(pi_armv8_2_sha3 -march=armv8.2-a+sha3)
endif()
pi_instruction_set(neon_sha3 "^(aarch64|arm64|ARM64)$" ${pi_armv8_2_sha3})
# src/sampling/baseline/: every CPU of the architecture runs it, so it is
# chosen, last, without asking, and needs no flags.
list(APPEND pi_instruction_sets baseline)
set(pi_flags_baseline "")

set(pi_generated_includes ${PROJECT_BINARY_DIR}/generated)
set(pi_instruction_sets_inc "// Written by the build from src/sampling/instruction_sets.cmake: this\n")
string(APPEND pi_instruction_sets_inc "// build's sampling paths, widest first, the baseline last.\n")
foreach(set IN LISTS pi_instruction_sets)
  string(APPEND pi_instruction_sets_inc "PI_INSTRUCTION_SET(${set})\n")
endforeach()
file(CONFIGURE OUTPUT ${pi_generated_includes}/instruction_sets.inc CONTENT "${pi_instruction_sets_inc}")
