# Fails when one of PROGRAMS (a list of executables) needs a Qt library, directly or through
# a library it needs.
#   cmake -DPROGRAMS=<a;b;...> -P links_no_qt.cmake
foreach(program IN LISTS PROGRAMS)
  if(NOT EXISTS "${program}")
    message(FATAL_ERROR "not built: ${program}")
  endif()
  file(GET_RUNTIME_DEPENDENCIES EXECUTABLES "${program}"
    RESOLVED_DEPENDENCIES_VAR found UNRESOLVED_DEPENDENCIES_VAR missing)
  foreach(library IN LISTS found missing)
    if(library MATCHES "libQt")
      message(FATAL_ERROR "${program} needs a Qt library: ${library}")
    endif()
  endforeach()
  list(LENGTH found count)
  message(STATUS "${program}: ${count} libraries, none of Qt")
endforeach()
