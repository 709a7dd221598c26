#pragma once

// Running the built game headless from a test, and reading what it wrote.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <sstream>
#include <string>
#include <sys/wait.h>

#include <nlohmann/json.hpp>

namespace kstest {

inline std::string readAll(const std::filesystem::path& p) {
    std::ifstream in(p);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// Runs the game with `args`, its error lines into `err`; the exit code, -1 when it did not exit. With a
// time limit in seconds, a run still going then is stopped and gives 124.
inline int runKerbside(const std::string& args, const std::filesystem::path& err, int timeLimit = 0) {
    const std::string limit = timeLimit > 0 ? "timeout " + std::to_string(timeLimit) + " " : "";
    const std::string cmd =
        limit + std::string(KS_KERBSIDE_EXE) + " " + args + " 2>" + err.string() + " >/dev/null";
    const int rc = std::system(cmd.c_str());
    return WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
}

// Reads the dump of a whole-scene run. The engine logs a component's exception and goes on, so a run can
// end looking right while something threw: every error line of its log fails the test, unless it holds
// one of the `expected` texts.
inline nlohmann::json readSceneDump(const std::filesystem::path& dump,
                                    std::initializer_list<const char*> expected = {}) {
    nlohmann::json d = nlohmann::json::parse(readAll(dump), nullptr, false);
    if (d.is_discarded()) {
        ADD_FAILURE() << dump.string() << ": no dump";
        return nullptr;
    }
    for (const nlohmann::json& line : d.value("log", nlohmann::json::array())) {
        if (line.value("level", "") != "error") continue;
        const std::string text = line.value("text", "");
        bool known = false;
        for (const char* e : expected)
            known = known || text.find(e) != std::string::npos;
        if (!known)
            ADD_FAILURE() << "an error was logged at frame " << line.value("frame", 0) << ": " << text;
    }
    return d;
}

} // namespace kstest
