# vemora_test(<name> SOURCES <files...> LIBS <targets...>)
# One GoogleTest executable; its cases are discovered when CTest runs, so a test that
# needs a display finds QT_QPA_PLATFORM=offscreen and never an X server.
function(vemora_test name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} GTest::gtest GTest::gmock GTest::gtest_main)
  target_compile_definitions(${name} PRIVATE
    VEMORA_SOURCE_DIR="${PROJECT_SOURCE_DIR}"
    VEMORA_BINARY_DIR="${PROJECT_BINARY_DIR}"
    VEMORA_BIN_DIR="${CMAKE_RUNTIME_OUTPUT_DIRECTORY}")
  # Leaks are reported, apart from those of the system libraries that the suppression file names.
  set(leak_options "LSAN_OPTIONS=set:suppressions=${PROJECT_SOURCE_DIR}/cmake/lsan.supp:print_suppressions=0")
  gtest_discover_tests(${name}
    DISCOVERY_MODE PRE_TEST
    # One value per property: a list value would be split into further property names.
    PROPERTIES ENVIRONMENT QT_QPA_PLATFORM=offscreen
               ENVIRONMENT_MODIFICATION ${leak_options}
               TIMEOUT 300)
  # Every case runs in a process of its own above; under the sanitizers the whole program also
  # runs once, so that a case that leaves something behind for the next one shows.
  if(VEMORA_SANITIZE)
    add_test(NAME ${name}.whole COMMAND ${name})
    set_tests_properties(${name}.whole PROPERTIES
      ENVIRONMENT QT_QPA_PLATFORM=offscreen
      ENVIRONMENT_MODIFICATION ${leak_options}
      TIMEOUT 900)
  endif()
endfunction()

# vemora_benchmark(<name> SOURCES <files...> LIBS <targets...>)
function(vemora_benchmark name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} benchmark::benchmark benchmark::benchmark_main)
  target_compile_definitions(${name} PRIVATE
    VEMORA_SOURCE_DIR="${PROJECT_SOURCE_DIR}"
    VEMORA_BIN_DIR="${CMAKE_RUNTIME_OUTPUT_DIRECTORY}")
endfunction()
