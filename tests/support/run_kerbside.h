#pragma once

// Running the built game headless from a test, and reading what it wrote.
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/wait.h>

namespace kstest {

inline std::string readAll(const std::filesystem::path& p) {
    std::ifstream in(p);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// Runs the game with `args`, its error lines into `err`; the exit code, -1 when it did not exit.
inline int runKerbside(const std::string& args, const std::filesystem::path& err) {
    const std::string cmd = std::string(KS_KERBSIDE_EXE) + " " + args + " 2>" + err.string() + " >/dev/null";
    const int rc = std::system(cmd.c_str());
    return WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
}

} // namespace kstest
