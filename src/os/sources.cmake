# The platform layer: what the operating system gives (threads, the random
# source, the standard streams and error texts, memory's fail-fast end, the
# CPU's features). Its interfaces are the headers of src/os/; each system
# implements them in src/os/<system>/, one file a piece. What every system
# does alike stands in src/os/ itself: x86-64's CPU features. Only Linux
# runs on 64-bit ARM, whose CPU features the system alone can tell.
set(pi_os_pieces memory random streams thread)
if(pi_system STREQUAL "linux")
  list(APPEND pi_os_pieces cpu_features)
endif()
set(pi_os_sources ${CMAKE_CURRENT_LIST_DIR}/cpu_features.cpp)
foreach(piece IN LISTS pi_os_pieces)
  list(APPEND pi_os_sources ${CMAKE_CURRENT_LIST_DIR}/${pi_system}/${piece}.cpp)
endforeach()
# The system libraries the pieces call into.
if(pi_system STREQUAL "windows")
  set(pi_os_libraries bcrypt ntdll)  # BCryptGenRandom, RtlNtStatusToDosError
else()
  set(pi_os_libraries)
endif()
