# travok_library(NAME <target> [DEPS <libs>...] [TEST_DEPS <libs>...] [LABEL <ctest label>])
#
# One library per folder: every .cpp in the folder except *_test.cpp builds the library;
# every *_test.cpp builds <target>_tests, registered with CTest one process per test case.
function(travok_library)
  cmake_parse_arguments(ARG "" "NAME;LABEL" "DEPS;TEST_DEPS;EXTRA_SOURCES" ${ARGN})
  file(GLOB all_sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  file(GLOB test_sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*_test.cpp)
  set(lib_sources ${all_sources})
  if(test_sources)
    list(REMOVE_ITEM lib_sources ${test_sources})
  endif()
  list(APPEND lib_sources ${ARG_EXTRA_SOURCES})

  if(lib_sources)
    add_library(${ARG_NAME} ${lib_sources})
    target_include_directories(${ARG_NAME} PUBLIC ${PROJECT_SOURCE_DIR})
    target_link_libraries(${ARG_NAME} PUBLIC ${ARG_DEPS})
  else()
    add_library(${ARG_NAME} INTERFACE)
    target_include_directories(${ARG_NAME} INTERFACE ${PROJECT_SOURCE_DIR})
    target_link_libraries(${ARG_NAME} INTERFACE ${ARG_DEPS})
  endif()

  if(test_sources AND BUILD_TESTING)
    set(label ${ARG_LABEL})
    if(NOT label)
      set(label ${ARG_NAME})
    endif()
    add_executable(${ARG_NAME}_tests ${test_sources})
    target_link_libraries(${ARG_NAME}_tests PRIVATE ${ARG_NAME} ${ARG_TEST_DEPS} GTest::gmock GTest::gtest_main Threads::Threads)
    gtest_discover_tests(${ARG_NAME}_tests
      PROPERTIES LABELS ${label}
      DISCOVERY_TIMEOUT 60
      WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR})
  endif()
endfunction()

# travok_bench(NAME <target> SOURCES <files>... DEPS <libs>...)
function(travok_bench)
  cmake_parse_arguments(ARG "" "NAME" "SOURCES;DEPS" ${ARGN})
  find_package(benchmark REQUIRED)
  add_executable(${ARG_NAME} ${ARG_SOURCES})
  target_link_libraries(${ARG_NAME} PRIVATE ${ARG_DEPS} benchmark::benchmark benchmark::benchmark_main)
  set_property(GLOBAL APPEND PROPERTY TRAVOK_BENCHMARKS ${ARG_NAME})
endfunction()
