#pragma once
// An X server of the test's own (Xvfb, started with -displayfd so that tests running at the
// same time never share a display number); stopped at the end.
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

extern char** environ;

namespace vemora::test {

// An X server for the test; its display name is empty when Xvfb could not start.
class EigenerServer {
public:
    explicit EigenerServer(const std::string& bildschirm = "640x480x24") {
        int rohr[2];
        if (::pipe(rohr) != 0) return;
        const std::string fd = std::to_string(rohr[1]);
        std::vector<std::string> argv = {"Xvfb", "-displayfd", fd, "-nolisten", "tcp", "-screen", "0", bildschirm};
        std::vector<char*> args;
        for (auto& a : argv) args.push_back(a.data());
        args.push_back(nullptr);
        posix_spawn_file_actions_t aktionen;
        posix_spawn_file_actions_init(&aktionen);
        posix_spawn_file_actions_addopen(&aktionen, STDERR_FILENO, "/dev/null", 01, 0);
        const int fehler = posix_spawnp(&pid_, "Xvfb", &aktionen, nullptr, args.data(), environ);
        posix_spawn_file_actions_destroy(&aktionen);
        ::close(rohr[1]);
        if (fehler != 0) {
            pid_ = -1;
            ::close(rohr[0]);
            return;
        }
        std::string nummer;
        char z;
        while (::read(rohr[0], &z, 1) == 1 && z != '\n') nummer += z;
        ::close(rohr[0]);
        if (!nummer.empty()) name = ":" + nummer;
    }
    ~EigenerServer() {
        if (pid_ > 0) {
            ::kill(pid_, SIGTERM);
            ::waitpid(pid_, nullptr, 0);
        }
    }
    std::string name;

private:
    pid_t pid_ = -1;
};

}  // namespace vemora::test
