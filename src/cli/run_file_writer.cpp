#include "cli/run_file_writer.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>

namespace lumora {

namespace {

constexpr std::size_t waiting_limit = std::size_t{64} << 10U;
constexpr std::chrono::milliseconds pass_interval{200};

}  // namespace

run_file_writer::run_file_writer(const std::string& path) {
    if (path == "-") {
        fd_ = STDOUT_FILENO;
        return;
    }
    // Without a reader a FIFO would block the opening for good; with O_NONBLOCK it fails.
    fd_ = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NONBLOCK | O_CLOEXEC, 0666);
    if (fd_ < 0) {
        problem_ = std::generic_category().message(errno);
        return;
    }
    owns_fd_ = true;
    const int flags = ::fcntl(fd_, F_GETFL);
    if (flags >= 0) {
        (void)::fcntl(fd_, F_SETFL, static_cast<unsigned>(flags) & ~unsigned{O_NONBLOCK});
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
