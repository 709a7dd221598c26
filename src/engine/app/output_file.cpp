#include "engine/app/output_file.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

#include "engine/core/one_line.h"

namespace ks {

namespace fs = std::filesystem;

namespace {

// A file descriptor closed on every path out.
class Fd {
public:
    explicit Fd(int fd) : fd_(fd) {}
    ~Fd() {
        if (fd_ >= 0) ::close(fd_);
    }
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    int get() const { return fd_; }
    bool close() {
        int fd = fd_;
        fd_ = -1;
        return ::close(fd) == 0;
    }

private:
    int fd_;
};

bool writeAll(int fd, std::string_view text) {
    while (!text.empty()) {
        ssize_t n = ::write(fd, text.data(), text.size());
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        text.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

std::string failure(const std::string& path, const char* what, int err) {
    return oneLine(clipped(path, 240) + ": " + what + ": " + std::strerror(err));
}

// The path a chain of symbolic links ends at (the target may not exist yet).
bool followLinks(std::string& path, std::string& error) {
    for (int hops = 0; hops < 40; ++hops) {
        struct stat st {};
        if (::lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return true;
        std::error_code ec;
        fs::path target = fs::read_symlink(path, ec);
        if (ec) {
            error = failure(path, "cannot read the link", ec.value());
            return false;
        }
        path = (target.is_absolute() ? target : fs::path(path).parent_path() / target).string();
    }
    error = failure(path, "cannot follow the link", ELOOP);
    return false;
}

bool writeStream(const std::string& path, std::string_view text, std::string& error) {
    Fd fd(::open(path.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC));
    if (fd.get() < 0) return error = failure(path, "cannot open", errno), false;
    if (!writeAll(fd.get(), text)) return error = failure(path, "write failed", errno), false;
    if (!fd.close()) return error = failure(path, "write failed", errno), false;
    return true;
}

bool writeReplacing(const std::string& path, std::string_view text, const struct stat* old,
                    std::string& error) {
    const std::string tmp = path + ".tmp" + std::to_string(::getpid());
    const mode_t mode = old ? (old->st_mode & 07777) : 0666; // a new file: as the umask allows
    ::unlink(tmp.c_str()); // one an earlier process of the same id left; O_EXCL never follows a link
    Fd fd(::open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode));
    if (fd.get() < 0) return error = failure(path, "cannot write", errno), false;
    // Each step that fails removes the temporary file: nothing is left beside the target.
    auto fail = [&](const char* what, int err) {
        ::unlink(tmp.c_str());
        error = failure(path, what, err);
        return false;
    };
    if (!writeAll(fd.get(), text)) return fail("write failed", errno);
    if (old && ::fchmod(fd.get(), old->st_mode & 07777) != 0) return fail("write failed", errno);
    if (!fd.close()) return fail("write failed", errno);
    if (::rename(tmp.c_str(), path.c_str()) != 0) return fail("cannot replace", errno);
    return true;
}

} // namespace

bool writeOutputFile(const std::string& given, std::string_view text, std::string& error) {
    std::string path = given;
    if (!followLinks(path, error)) return false;
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) {
        if (errno != ENOENT) return error = failure(path, "cannot write", errno), false;
        return writeReplacing(path, text, nullptr, error);
    }
    if (S_ISREG(st.st_mode)) return writeReplacing(path, text, &st, error);
    if (S_ISDIR(st.st_mode)) return error = failure(path, "cannot write", EISDIR), false;
    // A disk written over as a stream would be lost: block devices are refused outright.
    if (S_ISBLK(st.st_mode))
        return error = oneLine(clipped(path, 240) + ": is a block device; not written"), false;
    return writeStream(path, text, error);
}

} // namespace ks
