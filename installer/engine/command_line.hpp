#pragma once
// The installer's command line: which of its runs this is, and the values the line carries.

#include <cstdint>
#include <string>
#include <vector>

#include "installer/engine/state.hpp"

namespace setup {

struct CommandLine {
  RunKind Run = RunKind::Refused;
  std::string SrcDir;           // install: folder of the package file
  std::string InstallDir;       // finish and remover copy
  std::uint32_t ProcessId = 0;  // remover copy: the process to wait for
};

// `arguments` are the words after the program name. Keywords are compared exactly.
// A line that matches none of the forms (or a process id that is not a decimal number)
// gives RunKind::Refused.
CommandLine ParseCommandLine(const std::vector<std::string>& arguments);

}  // namespace setup
