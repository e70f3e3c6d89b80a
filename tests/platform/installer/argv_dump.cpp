// Writes its working folder and its arguments, each ended by a zero byte, into the file
// named by SETUP_ARGV_DUMP (complete or not at all), and its environment, one variable a
// line, into that name + ".env" (written before): the other end of the tests that start
// programs. With SETUP_ARGV_DUMP_WAIT it then runs on until that file exists (at most a
// minute), as a program that was started does.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

extern char** environ;

int main(int argc, char** argv) {
    const char* target = std::getenv("SETUP_ARGV_DUMP");
    if (!target) return 2;
    std::string text;
    char cwd[4096];
    if (!getcwd(cwd, sizeof cwd)) return 3;
    text.append(cwd).push_back('\0');
    for (int i = 0; i < argc; ++i) text.append(argv[i]).push_back('\0');
    std::string variables;
    for (char** entry = environ; *entry != nullptr; ++entry) variables.append(*entry).push_back('\n');
    if (std::FILE* env = std::fopen((std::string(target) + ".env").c_str(), "wb")) {
        std::fwrite(variables.data(), 1, variables.size(), env);
        std::fclose(env);
    }
    const std::string partial = std::string(target) + ".part";
    std::FILE* out = std::fopen(partial.c_str(), "wb");
    if (!out) return 4;
    std::fwrite(text.data(), 1, text.size(), out);
    std::fclose(out);
    if (std::rename(partial.c_str(), target) != 0) return 5;
    if (const char* until = std::getenv("SETUP_ARGV_DUMP_WAIT"))
        for (int i = 0; i < 6000 && ::access(until, F_OK) != 0; ++i) ::usleep(10000);
    return 0;
}
