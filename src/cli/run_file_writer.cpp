#include "cli/run_file_writer.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <string_view>
#include <system_error>

namespace lumora {

namespace {

// The descriptor a name of the program's own descriptors stands for (/dev/stdout, /dev/fd/N,
// /proc/self/fd/N), which is written at its position as the other outputs write it; -1 for
// any other name.
int own_descriptor(const std::string& path) {
    if (path == "/dev/stdout") {
        return STDOUT_FILENO;
    }
    if (path == "/dev/stderr") {
        return STDERR_FILENO;
    }
    for (const std::string_view prefix : {"/dev/fd/", "/proc/self/fd/"}) {
        if (path.starts_with(prefix)) {
            const std::string_view digits = std::string_view(path).substr(prefix.size());
            int fd = -1;
            const auto [end, error] =
                std::from_chars(digits.data(), digits.data() + digits.size(), fd);
            if (error == std::errc() && end == digits.data() + digits.size()) {
                return fd;
            }
        }
    }
    return -1;
}

constexpr std::size_t waiting_limit = std::size_t{64} << 10U;
constexpr std::chrono::milliseconds pass_interval{200};

}  // namespace

run_file_writer::run_file_writer(const std::string& path) {
    if (path == "-") {
        fd_ = STDOUT_FILENO;
        return;
    }
    if (const int own = own_descriptor(path); own >= 0) {
        fd_ = own;
        return;
    }
    // Without a reader a FIFO would block the opening for good; with O_NONBLOCK it fails.
    fd_ = ::open(path.c_str(), O_WRONLY | O_CREAT | O_NONBLOCK | O_CLOEXEC, 0666);
    if (fd_ < 0) {
        problem_ = std::generic_category().message(errno);
        return;
    }
    owns_fd_ = true;
    const int flags = ::fcntl(fd_, F_GETFL);
    if (flags >= 0) {
        (void)::fcntl(fd_, F_SETFL, static_cast<unsigned>(flags) & ~unsigned{O_NONBLOCK});
    }
    // A regular file starts empty; a device or a pipe has nothing to cut.
    struct stat status {};
    if (::fstat(fd_, &status) == 0 && S_ISREG(status.st_mode) && ::ftruncate(fd_, 0) != 0) {
        problem_ = std::generic_category().message(errno);
    }
}

run_file_writer::~run_file_writer() {
    (void)finish();
}

void run_file_writer::write(std::string_view text) {
    waiting_.append(text);
    const auto now = std::chrono::steady_clock::now();
    if (waiting_.size() >= waiting_limit || now - last_passed_ >= pass_interval) {
        pass_on();
        last_passed_ = now;
    }
}

void run_file_writer::pass_on() {
    std::size_t written = 0;
    while (written < waiting_.size() && !problem_ && fd_ >= 0) {
        const ssize_t n = ::write(fd_, waiting_.data() + written, waiting_.size() - written);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n < 0) {
            problem_ = std::generic_category().message(errno);
            break;
        }
        written += static_cast<std::size_t>(n);
    }
    waiting_.clear();
}

std::optional<std::string> run_file_writer::finish() {
    pass_on();
    if (owns_fd_) {
        if (::close(fd_) != 0 && !problem_) {
            problem_ = std::generic_category().message(errno);
        }
        owns_fd_ = false;
    }
    fd_ = -1;
    return problem_;
}

}  // namespace lumora
