# Builds the widget probe once with kvx_core's settings (must fail for want of the widget header) and
# once with kvx_core_ui's (must build).
function(build_probe target result output)
  execute_process(COMMAND ${CMAKE_COMMAND} --build ${BUILD_DIR} --target ${target}
                  RESULT_VARIABLE code OUTPUT_VARIABLE out ERROR_VARIABLE err)
  set(${result} ${code} PARENT_SCOPE)
  set(${output} "${out}${err}" PARENT_SCOPE)
endfunction()

build_probe(kvx_widget_probe_core_ui code out)
if(NOT code EQUAL 0)
  message(FATAL_ERROR "the probe does not build even with kvx_core_ui:\n${out}")
endif()
build_probe(kvx_widget_probe_core code out)
if(code EQUAL 0)
  message(FATAL_ERROR "a file of kvx_core that includes <QWidget> was built: kvx_core sees the widget headers")
endif()
if(NOT out MATCHES "QWidget: No such file")
  message(FATAL_ERROR "the kvx_core probe failed for another reason than the missing widget header:\n${out}")
endif()
message(STATUS "kvx_core does not see the widget headers")
