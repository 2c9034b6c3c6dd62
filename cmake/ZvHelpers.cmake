# Helpers shared by the build. Sources are collected by folder so adding a file needs no CMake edit.

# zv_collect(OUT DIR [EXCLUDE subdir...]): every .cpp under DIR, minus the excluded sub-folders.
function(zv_collect out dir)
  cmake_parse_arguments(ARG "" "" "EXCLUDE" ${ARGN})
  file(GLOB_RECURSE files CONFIGURE_DEPENDS ${dir}/*.cpp ${dir}/*.c)
  foreach(ex IN LISTS ARG_EXCLUDE)
    list(FILTER files EXCLUDE REGEX "^${dir}/${ex}/")
  endforeach()
  set(${out} ${files} PARENT_SCOPE)
endfunction()

# zv_test(NAME DIR LIBS...): one GoogleTest binary from every .cpp directly in DIR, registered with CTest.
function(zv_test name dir)
  file(GLOB files CONFIGURE_DEPENDS ${dir}/*.cpp)
  if(NOT files)
    return()
  endif()
  add_executable(${name} ${files})
  target_link_libraries(${name} PRIVATE ${ARGN} GTest::gtest GTest::gtest_main GTest::gmock)
  target_include_directories(${name} PRIVATE ${ZV_SOURCE_DIR}/tests)
  if(EMSCRIPTEN)
    # Under node the tests read their data from the real file system and compile the wasm up front.
    target_link_options(${name} PRIVATE -sNODERAWFS=1 -sWASM_ASYNC_COMPILATION=0 -sEXIT_RUNTIME=1)
  endif()
  target_compile_definitions(${name} PRIVATE ZV_CONTENT_DIR="${ZV_CONTENT_DIR}"
                                             ZV_TEST_DATA_DIR="${dir}/data")
  gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60
                       PROPERTIES ENVIRONMENT "SDL_VIDEODRIVER=offscreen;SDL_AUDIODRIVER=dummy;ALSOFT_DRIVERS=null")
endfunction()

# zv_library(NAME SOURCES...): a static library, or an interface one while the folder has no source yet.
macro(zv_library name)
  set(_zv_srcs ${ARGN})
  if(_zv_srcs)
    add_library(${name} STATIC ${_zv_srcs})
    set(${name}_KIND PUBLIC)
  else()
    add_library(${name} INTERFACE)
    set(${name}_KIND INTERFACE)
  endif()
endmacro()
