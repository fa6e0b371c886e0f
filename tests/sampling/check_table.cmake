# Fails unless SCRIPT, run by PYTHON, prints exactly what TABLE holds.
execute_process(COMMAND ${PYTHON} ${SCRIPT} OUTPUT_VARIABLE printed RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "${SCRIPT} failed: ${status}")
endif()
file(READ ${TABLE} held)
if(NOT printed STREQUAL held)
  message(FATAL_ERROR "${TABLE} is not what ${SCRIPT} prints: run it again and check in its output")
endif()
