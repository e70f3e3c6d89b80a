/*
 * Turns the words after the program name into a CommandLine. The keyword and the number of words
 * pick the run, and the remaining words supply the package folder, the install folder or the
 * process to wait for. Any other line leaves the run as RunKind::Refused.
 */
#include "installer/engine/command_line.hpp"

#include <charconv>
#include <filesystem>

namespace setup {
namespace {

bool ParseProcessId(const std::string& text, std::uint32_t& id) {
  const char* end = text.data() + text.size();
  const auto [ptr, ec] = std::from_chars(text.data(), end, id);
  // Accepts only a whole, nonzero decimal: "42" passes, while "", "0", "42x" and "-1" fail.
  return !text.empty() && ec == std::errc() && ptr == end && id != 0;
}

std::string FolderOf(const std::string& file) {
  // A relative name resolves against the current folder. For example, "pkg/setup.dat" given in
  // /tmp yields "/tmp/pkg".
  const std::filesystem::path absolute = std::filesystem::absolute(file).lexically_normal();
  std::string folder = absolute.parent_path().string();
  while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
  return folder;
}

}  // namespace

CommandLine ParseCommandLine(const std::vector<std::string>& arguments) {
  CommandLine line;
  const std::size_t n = arguments.size();
  const std::string first = n > 0 ? arguments[0] : std::string();
  if (n == 0) {
    line.Run = RunKind::Maintenance;
  } else if (n == 2 && first == "ZORPFINST" && !arguments[1].empty()) {
    line.Run = RunKind::Install;
    line.SrcDir = FolderOf(arguments[1]);
  } else if (n == 2 && first == "ZORPFINISH" && !arguments[1].empty()) {
    line.Run = RunKind::Finish;
    line.InstallDir = arguments[1];
  } else if (n == 1 && first == "ZORPREMOVE") {
    line.Run = RunKind::RemoveConfirm;
  } else if (std::uint32_t id = 0; n == 3 && first == "ZORPREMOVE" && !arguments[1].empty() &&
                                   ParseProcessId(arguments[2], id)) {
    line.Run = RunKind::RemoveByCopy;
    line.ProcessId = id;
    line.InstallDir = arguments[1];
  }
  return line;
}

}  // namespace setup
