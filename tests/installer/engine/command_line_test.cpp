// Which run a command line selects.
#include <gtest/gtest.h>

#include "installer/engine/command_line.hpp"
#include "installer/ui/pages/page_numbers.hpp"

namespace setup {
namespace {

// ParseCommandLine must give each row its run kind, start page, source folder, install folder and
// process id. Every refused line yields page -2 and empty fields.
TEST(CommandLine, SelectsTheRunByItsForm) {
  const struct {
    std::vector<std::string> arguments;
    RunKind run;
    int pageNo;
    std::string srcDir;
    std::string installDir;
    std::uint32_t processId;
  } cases[] = {
      {{}, RunKind::Maintenance, 13, "", "", 0},
      {{"ZORPFINST", "/tmp/PKG.EXE"}, RunKind::Install, -2, "/tmp", "", 0},
      {{"ZORPFINST", "/media/cd rom/sub/../pkg"}, RunKind::Install, -2, "/media/cd rom", "", 0},
      {{"ZORPFINISH", "/opt/Demo"}, RunKind::Finish, 12, "", "/opt/Demo", 0},
      {{"ZORPREMOVE"}, RunKind::RemoveConfirm, 14, "", "", 0},
      {{"ZORPREMOVE", "/opt/Demo", "4711"}, RunKind::RemoveByCopy, 14, "", "/opt/Demo", 4711},
      // Lines that match no form are refused, never started as an install without a package.
      {{"ZORPFINST"}, RunKind::Refused, -2, "", "", 0},
      {{"ZORPFINST", "/tmp/a", "b"}, RunKind::Refused, -2, "", "", 0},
      {{"zorpfinst", "/tmp/PKG.EXE"}, RunKind::Refused, -2, "", "", 0},
      {{"ZORPFINISH"}, RunKind::Refused, -2, "", "", 0},
      {{"ZORPFINISH", "/opt/Demo", "x"}, RunKind::Refused, -2, "", "", 0},
      {{"ZORPREMOVE", "/opt/Demo"}, RunKind::Refused, -2, "", "", 0},
      {{"ZORPREMOVE", "/opt/Demo", "12a"}, RunKind::Refused, -2, "", "", 0},
      {{"ZORPREMOVE", "/opt/Demo", "-5"}, RunKind::Refused, -2, "", "", 0},
      {{"ZORPREMOVE", "/opt/Demo", "99999999999"}, RunKind::Refused, -2, "", "", 0},
      {{"ZORPREMOVE", "/opt/Demo", "0"}, RunKind::Refused, -2, "", "", 0},
      {{"/tmp/PKG.EXE"}, RunKind::Refused, -2, "", "", 0},
      {{"ZORPFINST", ""}, RunKind::Refused, -2, "", "", 0},
  };
  for (const auto& c : cases) {
    // An empty list selects maintenance at page 13. ZORPFINST with "/media/cd rom/sub/../pkg"
    // gives the source folder "/media/cd rom": the ".." is resolved, the last part is dropped and
    // the blank is kept. The keyword must match exactly, so lowercase is refused. The process id
    // must be plain decimal, above 0 and within 32 bits, which is why "12a", "-5", "0" and
    // 99999999999 (past 4294967295) are all refused.
    const CommandLine line = ParseCommandLine(c.arguments);
    std::string shown;
    // Brackets around each argument make an empty one visible in the failure output.
    for (const auto& a : c.arguments) shown += "[" + a + "]";
    EXPECT_EQ(line.Run, c.run) << shown;
    EXPECT_EQ(StartPage(line.Run), c.pageNo) << shown;  // the page the front end starts from
    EXPECT_EQ(line.SrcDir, c.srcDir) << shown;
    EXPECT_EQ(line.InstallDir, c.installDir) << shown;
    EXPECT_EQ(line.ProcessId, c.processId) << shown;
  }
}

}  // namespace
}  // namespace setup
