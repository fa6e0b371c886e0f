# The platform layer: what the operating system gives (threads, the random
# source, the standard streams and error texts, memory's fail-fast end, the
# CPU's features). Its interfaces are the headers of src/os/; each system
# implements every one of them in src/os/<system>/, one file a piece.
set(pi_os_pieces cpu_features memory random streams thread)
set(pi_os_sources)
foreach(piece IN LISTS pi_os_pieces)
  list(APPEND pi_os_sources ${CMAKE_CURRENT_LIST_DIR}/${pi_system}/${piece}.cpp)
endforeach()
# The system libraries the pieces call into.
if(pi_system STREQUAL "windows")
  set(pi_os_libraries bcrypt ntdll)  # BCryptGenRandom, RtlNtStatusToDosError
else()
  set(pi_os_libraries)
endif()
