cmake_minimum_required(VERSION 3.25)
# The test program of a widget-free layer runs without Qt Widgets: the library is not among those it links
# (the NEEDED entries of its dynamic section).
execute_process(COMMAND objdump -p ${PROGRAM} RESULT_VARIABLE code OUTPUT_VARIABLE dynamic ERROR_VARIABLE err)
if(NOT code EQUAL 0)
  message(FATAL_ERROR "objdump cannot read ${PROGRAM}:\n${err}")
endif()
if(NOT dynamic MATCHES "NEEDED +libQt6Core")
  message(FATAL_ERROR "${PROGRAM} does not link Qt Core: not the program meant")
endif()
if(dynamic MATCHES "NEEDED +libQt6Widgets")
  message(FATAL_ERROR "${PROGRAM} links Qt Widgets")
endif()
message(STATUS "${PROGRAM} links no Qt Widgets")
