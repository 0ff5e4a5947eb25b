# Build settings that keep a clean build short. Most of a file's compile time is Qt's headers, so each
# library and test program is compiled as a unity build: its sources in batches of KVX_UNITY_BATCH, one
# compile each (-DKVX_UNITY=OFF compiles file by file). File-local names must then be unique within a
# folder; a source that cannot share a batch sets SKIP_UNITY_BUILD_INCLUSION in its folder's CMakeLists.txt.
option(KVX_UNITY "Compile the libraries and test programs in batches of sources" ON)
set(KVX_UNITY_BATCH 12 CACHE STRING "Sources per compile of a unity build")
function(kvx_unity target)
  if(KVX_UNITY)
    set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE ${KVX_UNITY_BATCH})
    # GCC takes a batched source for a header and warns on every type of its anonymous namespace that a
    # class of it uses (test fixtures above all); in a batch that is a false alarm.
    if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
      target_compile_options(${target} PRIVATE -Wno-subobject-linkage)
    endif()
  endif()
endfunction()

# kvx_library(<name> [DEPS <targets...>])
# Builds a static library from every .cpp/.h of the calling folder (new files are picked up on the next build).
function(kvx_library name)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS
       ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
  list(FILTER sources INCLUDE REGEX "\\.cpp$")
  if(sources)
    file(GLOB headers CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
    add_library(${name} STATIC ${sources} ${headers})
    target_include_directories(${name} PUBLIC ${KVX_SOURCE_DIR}/src)
    target_link_libraries(${name} PUBLIC ${ARG_DEPS})
    target_compile_options(${name} PRIVATE -Wall -Wextra)
    kvx_unity(${name})
  else()
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${KVX_SOURCE_DIR}/src)
    target_link_libraries(${name} INTERFACE ${ARG_DEPS})
  endif()
endfunction()

# kvx_test(<folder> [KEYRING] [PLATFORM <QT_QPA_PLATFORM value>] [DEPS <targets...>])
# One test program per folder of tests/, each test case registered with CTest. A KEYRING program runs whole,
# as one CTest test, in a private D-Bus session with its own gnome-keyring (tests/keyring-session); its
# NoKeyring* cases run as a second test where no session bus answers. The programs run on Qt's offscreen
# platform, or on the PLATFORM given (for instance offscreen with a screen of another size).
function(kvx_test folder)
  cmake_parse_arguments(ARG "KEYRING" "PLATFORM" "DEPS" ${ARGN})
  if(NOT ARG_PLATFORM)
    set(ARG_PLATFORM offscreen)
  endif()
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS
       ${CMAKE_CURRENT_SOURCE_DIR}/${folder}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/${folder}/*.h)
  list(FILTER sources INCLUDE REGEX "\\.cpp$")
  if(NOT sources)
    return()
  endif()
  file(GLOB_RECURSE headers CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${folder}/*.h)
  list(APPEND sources ${headers} ${CMAKE_CURRENT_SOURCE_DIR}/support/TestMain.cpp)
  set(target test_${folder})
  add_executable(${target} ${sources})
  target_link_libraries(${target} PRIVATE kvx_testsupport ${ARG_DEPS})
  kvx_unity(${target})
  if(ARG_KEYRING)
    add_test(NAME ${folder}.keyring
             COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/keyring-session $<TARGET_FILE:${target}> --gtest_filter=-NoKeyring*)
    add_test(NAME ${folder}.nokeyring COMMAND ${target} --gtest_filter=NoKeyring*)
    set_tests_properties(${folder}.keyring ${folder}.nokeyring PROPERTIES
                         WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR} TIMEOUT 300)
    set_tests_properties(${folder}.keyring PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen")
    set_tests_properties(${folder}.nokeyring PROPERTIES
                         ENVIRONMENT "QT_QPA_PLATFORM=offscreen;DBUS_SESSION_BUS_ADDRESS=unix:path=/nonexistent")
    return()
  endif()
  gtest_discover_tests(${target}
    WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}
    PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=${ARG_PLATFORM}" TIMEOUT 300
    DISCOVERY_TIMEOUT 60)
endfunction()
