cmake_minimum_required(VERSION 3.25)
# The widget-include check itself: each layer folder, copied with one more file that includes a header,
# fails the check for every spelling of a widget header and passes for the headers the layers may use.
# Takes the check's own arguments (FOLDERS, WIDGET_DIR, OTHER_DIRS) and WORK, a scratch folder.
set(widget_spellings
    "#include <QWidget>"
    "#include <QtWidgets/QWidget>"
    "#include <QtWidgets>"
    "#include <QApplication>"
    "#include <QtWidgets/qwidget.h>"
    "#include <qwidget.h>"
    "#include \"QtWidgets/QLineEdit\""
    "  #  include <QDialog>"
    "#include <QtWidgets/qaction.h>")
set(allowed_spellings
    "#include <QString>"
    "#include <QtCore/QObject>"
    "#include <QtGui/QImage>"
    "#include <QAction>"
    "#include <qaction.h>"
    "#include \"platform/os/IniFile.h\""
    "// #include <QWidget>")

function(run_check folder result output)
  execute_process(COMMAND ${CMAKE_COMMAND} "-DFOLDERS=${folder}" "-DWIDGET_DIR=${WIDGET_DIR}"
                          "-DOTHER_DIRS=${OTHER_DIRS}" -P ${CMAKE_CURRENT_LIST_DIR}/CheckWidgetIncludes.cmake
                  RESULT_VARIABLE code OUTPUT_VARIABLE out ERROR_VARIABLE err)
  set(${result} ${code} PARENT_SCOPE)
  set(${output} "${out}${err}" PARENT_SCOPE)
endfunction()

set(failures "")
foreach(folder ${FOLDERS})
  get_filename_component(layer ${folder} NAME)
  set(copy ${WORK}/${layer})
  file(REMOVE_RECURSE ${copy})
  file(GLOB sources ${folder}/*.cpp ${folder}/*.h ${folder}/*.inc)
  file(COPY ${sources} DESTINATION ${copy})
  # The allowed headers, all in one file: the copy passes.
  list(JOIN allowed_spellings "\n" allowed)
  file(WRITE ${copy}/ZzAllowed.cpp "${allowed}\n")
  run_check(${copy} code out)
  if(NOT code EQUAL 0)
    string(APPEND failures "\n  ${layer}: an allowed header was caught:\n${out}")
  endif()
  # Each widget spelling in a file of its own: the check names every one of them.
  set(index 0)
  foreach(spelling ${widget_spellings})
    math(EXPR index "${index} + 1")
    file(WRITE ${copy}/ZzProbe${index}.cpp "${spelling}\n\nint probe${index}() { return 0; }\n")
  endforeach()
  run_check(${copy} code out)
  if(code EQUAL 0)
    string(APPEND failures "\n  ${layer}: the check passed with widget headers")
  endif()
  set(index 0)
  foreach(spelling ${widget_spellings})
    math(EXPR index "${index} + 1")
    if(NOT out MATCHES "ZzProbe${index}.cpp: ")
      string(APPEND failures "\n  ${layer}: not caught: ${spelling}")
    endif()
  endforeach()
  file(REMOVE_RECURSE ${copy})
endforeach()
if(failures)
  message(FATAL_ERROR "the widget-include check is wrong:${failures}")
endif()
message(STATUS "the widget-include check catches every spelling in ${FOLDERS}")
