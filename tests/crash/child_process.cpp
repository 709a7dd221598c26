/*
 * Runs a program in a forked child and gathers its stdout and stderr through one pipe, which a
 * reader thread drains while the child runs, so that a full pipe does not block it. The child's
 * status is collected once, through ended(), wait() or the destructor, and reap() then joins the
 * reader. From then on waited_ keeps kill(), pause() and resume() from signalling a process id the
 * system may have reused.
 */
#include "crash/child_process.h"

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <fstream>
#include <grp.h>
#include <iterator>
#include <sys/wait.h>
#include <unistd.h>

namespace kstest {

namespace {
constexpr uid_t kNobody = 65534;
}

ChildProcess::ChildProcess(Options options) {
    // Everything the child needs is made before fork: after it, only exec-safe calls.
    std::vector<char*> argv;
    // argv points into the strings of options.args, so that vector must stay unchanged until
    // execv.
    for (std::string& a : options.args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    const bool dropToNobody = options.asNobody && ::geteuid() == 0;
    int fds[2];
    // Close-on-exec, so games started from other threads meanwhile do not hold this pipe open.
    if (::pipe2(fds, O_CLOEXEC) != 0) return;
    pid_ = ::fork();
    if (pid_ == 0) {
        ::dup2(fds[1], STDOUT_FILENO);
        ::dup2(fds[1], STDERR_FILENO);
        ::close(fds[0]);
        ::close(fds[1]);
        if (options.ignoreFileSizeSignal) std::signal(SIGXFSZ, SIG_IGN); // kept across exec
        // Groups and gid go before setuid, which gives up the privilege needed to change them.
        if (dropToNobody &&
            (::setgroups(0, nullptr) != 0 || ::setgid(kNobody) != 0 || ::setuid(kNobody) != 0))
            ::_exit(126);
        ::execv(argv[0], argv.data());
        ::_exit(127);
    }
    ::close(fds[1]);
    if (pid_ < 0) {
        ::close(fds[0]);
        return;
    }
    readEnd_ = fds[0];
    reader_ = std::thread([this] {
        char buf[4096];
        for (;;) {
            ssize_t n = ::read(readEnd_, buf, sizeof buf);
            if (n <= 0) break;
            // Locked only after read returns, so output() does not wait while the pipe is silent.
            std::lock_guard<std::mutex> lock(mutex_);
            output_.append(buf, static_cast<std::size_t>(n));
        }
    });
}

ChildProcess::~ChildProcess() {
    // Destroying a thread that is still joinable would terminate the test program, so the child is
    // reaped first.
    if (started() && !waited_) {
        kill();
        wait();
    }
}

void ChildProcess::kill() {
    if (started() && !waited_) ::kill(pid_, SIGKILL);
}

bool ChildProcess::pause() {
    if (!started() || waited_ || ::kill(pid_, SIGSTOP) != 0) return false;
    // The state letter in /proc/PID/stat follows the name in parentheses: T once stopped.
    const std::string stat = "/proc/" + std::to_string(pid_) + "/stat";
    for (int i = 0; i < 20000; ++i) {
        std::ifstream in(stat);
        std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        // The name may itself hold a ')', so the last one counts: in "42 (a) b) T 1" it is at 8
        // and the state at 10.
        const auto close = text.rfind(')');
        if (close == std::string::npos || close + 2 >= text.size()) return false; // gone
        const char state = text[close + 2];
        if (state == 'T' || state == 't') return true;
        if (state == 'Z' || state == 'X') return false;
        ::usleep(100);
    }
    return false;
}

void ChildProcess::resume() {
    if (started() && !waited_) ::kill(pid_, SIGCONT);
}

bool ChildProcess::ended() {
    if (!started() || waited_) return true;
    int status = 0;
    const pid_t r = ::waitpid(pid_, &status, WNOHANG);
    if (r == 0) return false;
    reap(r == pid_ ? status : 0);
    return true;
}

ChildProcess::Ended ChildProcess::wait() {
    if (!started() || waited_) return ended_;
    int status = 0;
    while (::waitpid(pid_, &status, 0) < 0)
        if (errno != EINTR) return ended_;
    reap(status);
    return ended_;
}

// The join precedes the close because the reader still uses readEnd_; after it, output_ is
// complete.
void ChildProcess::reap(int status) {
    waited_ = true;
    if (WIFSIGNALED(status)) {
        ended_.killed = WTERMSIG(status) == SIGKILL;
        ended_.signal = WTERMSIG(status);
    } else if (WIFEXITED(status)) {
        ended_.exitCode = WEXITSTATUS(status);
    }
    if (reader_.joinable()) reader_.join(); // the pipe closes when the child is gone
    ::close(readEnd_);
}

std::string ChildProcess::output() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return output_;
}

std::string describe(const ChildProcess::Ended& e) {
    // Tested first because a SIGKILL sets both killed and signal.
    if (e.killed) return "killed";
    if (e.signal) return "ended by signal " + std::to_string(e.signal);
    return "exit code " + std::to_string(e.exitCode);
}

} // namespace kstest
