# The target that the start command builds: from scratch it makes the program and every file
# the program needs beside it at run time, and nothing of the tests, benchmarks, fuzz drivers or
# the installer; and scripts/run.sh builds that target alone.
#   cmake -DNINJA=<ninja> -DBUILD_DIR=<build folder> -DRUN_SCRIPT=<scripts/run.sh> -P program_target.cmake
execute_process(COMMAND "${NINJA}" -C "${BUILD_DIR}" -t commands vemora_program
  OUTPUT_VARIABLE commands ERROR_VARIABLE error RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "the build has no target vemora_program: ${error}")
endif()
string(REGEX MATCHALL "\n" ends "${commands}")
list(LENGTH ends count)

# what the program needs: the program, the property library and its data folder, the pictures,
# the manual and the data sheets (the last two written by one command)
foreach(needed "-o bin/Vemora " "-o bin/libaserep32.so" "REFLIBS/R407C.fld" "bin/vemora_bilder " "bin/vemora_dokumente ")
  string(FIND "${commands}" "${needed}" at)
  if(at LESS 0)
    message(FATAL_ERROR "vemora_program does not build what the program needs: no command with \"${needed}\"")
  endif()
endforeach()
# and nothing else
if(commands MATCHES "[^ ]*/(tests|bench|fuzz|installer)/[^ ]*|[^ ]*(gtest|benchmark)[^ ]*")
  message(FATAL_ERROR "vemora_program builds more than the program needs: ${CMAKE_MATCH_0}")
endif()

file(STRINGS "${RUN_SCRIPT}" builds REGEX "cmake --build")
if(NOT builds)
  message(FATAL_ERROR "${RUN_SCRIPT} builds nothing")
endif()
foreach(build IN LISTS builds)
  if(NOT build MATCHES "--target vemora_program( |$)")
    message(FATAL_ERROR "${RUN_SCRIPT} builds more than vemora_program: ${build}")
  endif()
endforeach()
message(STATUS "vemora_program: ${count} build steps, all for the program")
