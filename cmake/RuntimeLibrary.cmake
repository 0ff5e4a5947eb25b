# kvx_runtime_library(<target> <definition> NAMES <names...> [HINTS <folders...>])
# For a library the target opens itself on first use (os::OpenRuntimeLibrary) instead of linking it: finds the
# library file and defines <definition>="<its SONAME>" for the target, the name it is opened by at run time.
function(kvx_runtime_library target definition)
  cmake_parse_arguments(ARG "" "" "NAMES;HINTS" ${ARGN})
  find_library(${definition}_FILE NAMES ${ARG_NAMES} REQUIRED HINTS ${ARG_HINTS})
  execute_process(COMMAND objdump -p ${${definition}_FILE} OUTPUT_VARIABLE dynamic RESULT_VARIABLE failed)
  string(REGEX MATCH "SONAME +([^\n ]+)" soname "${dynamic}")
  if(failed OR NOT CMAKE_MATCH_1)
    message(FATAL_ERROR "cannot read the SONAME of ${${definition}_FILE}")
  endif()
  target_compile_definitions(${target} PRIVATE ${definition}="${CMAKE_MATCH_1}")
  target_link_libraries(${target} PRIVATE ${CMAKE_DL_LIBS})
endfunction()
