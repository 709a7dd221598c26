#pragma once

// The game as a child process for the crash tests: started with fork and exec, its output (stdout and
// stderr together) read through a pipe, killed or waited for.
#include <sys/types.h>

#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace kstest {

class ChildProcess {
public:
    struct Options {
        std::vector<std::string> args;     // args[0] is the program
        bool asNobody = false;             // when run as root: drop to uid/gid 65534 so file modes bind
        bool ignoreFileSizeSignal = false; // a write over the file-size limit fails instead of killing
    };
    struct Ended {
        bool killed = false; // by SIGKILL
        int signal = 0;      // another signal that ended it
        int exitCode = -1;   // when it exited
    };

    explicit ChildProcess(Options options);
    ~ChildProcess(); // kills it if it still runs
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    bool started() const { return pid_ > 0; }
    pid_t pid() const { return pid_; }
    void kill();
    // Stops it (SIGSTOP) and returns once it is stopped, so its files hold still; resume() goes on.
    bool pause();
    void resume();
    Ended wait();
    // True once it has ended (then wait() returns at once).
    bool ended();
    std::string output() const; // what it printed so far (all of it, after wait)

private:
    void reap(int status);

    pid_t pid_ = -1;
    int readEnd_ = -1;
    std::thread reader_;
    mutable std::mutex mutex_;
    std::string output_;
    bool waited_ = false;
    Ended ended_;
};

// A description of how a child ended, for failure messages.
std::string describe(const ChildProcess::Ended& e);

} // namespace kstest
