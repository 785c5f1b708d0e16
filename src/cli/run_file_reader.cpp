#include "cli/run_file_reader.h"

#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <system_error>

#include "cli/signal_guard.h"
#include "problem/input_file.h"

namespace lumora {

namespace {

constexpr std::size_t chunk_size = std::size_t{1} << 16U;
constexpr int wait_milliseconds = 100;

std::string system_reason(int error) {
    return std::generic_category().message(error);
}

}  // namespace

run_file_reader::run_file_reader(const std::string& path) : buffer_(chunk_size) {
    if (path == "-") {
        fd_ = STDIN_FILENO;
        return;
    }
    fd_ = open_for_reading(path);
    if (fd_ < 0) {
        problem_ = system_reason(errno);
        return;
    }
    owns_fd_ = true;
}

run_file_reader::~run_file_reader() {
    if (owns_fd_) {
        ::close(fd_);
    }
}

// Reads more into the buffer, after the unread part; false at the end, after a failure or a
// signal.
bool run_file_reader::fill() {
    if (at_end_ || problem_) {
        return false;
    }
    if (begin_ > 0) {
        std::copy(buffer_.begin() + static_cast<std::ptrdiff_t>(begin_),
                  buffer_.begin() + static_cast<std::ptrdiff_t>(end_), buffer_.begin());
        end_ -= begin_;
        begin_ = 0;
    }
    if (buffer_.size() - end_ < chunk_size) {
        buffer_.resize(end_ + chunk_size);
    }
    while (true) {
        if (first_signal_received() != 0) {
            problem_ = "reading stopped by a signal";
            return false;
        }
        pollfd ready{fd_, POLLIN, 0};
        const int polled = ::poll(&ready, 1, wait_milliseconds);
        if (polled < 0 && errno != EINTR) {
            problem_ = system_reason(errno);
            return false;
        }
        // A file opened by open_for_reading does not block, so a read after a wait without
        // data tells a FIFO that nobody writes (its end) from one whose writer is silent (EAGAIN).
        if (polled <= 0 && !owns_fd_) {
            continue;
        }
        const ssize_t received = ::read(fd_, buffer_.data() + end_, chunk_size);
        if (received < 0 && (errno == EINTR || errno == EAGAIN)) {
            continue;
        }
        if (received < 0) {
            problem_ = system_reason(errno);
            return false;
        }
        if (received == 0) {
            at_end_ = true;
            return false;
        }
        end_ += static_cast<std::size_t>(received);
        return true;
    }
}

std::optional<std::string> run_file_reader::next_line() {
    std::size_t searched = begin_;
    while (true) {
        // memchr: the lines of a merge are long, and a byte-by-byte search cost a tenth of it.
        const void* feed = std::memchr(buffer_.data() + searched, '\n', end_ - searched);
        if (feed != nullptr) {
            const auto at =
                static_cast<std::size_t>(static_cast<const char*>(feed) - buffer_.data());
            std::string line(buffer_.data() + begin_, at - begin_);
            begin_ = at + 1;
            ++line_number_;
            cut_ = false;
            return line;
        }
        if (end_ - begin_ > run_line_limit) {
            ++line_number_;
            problem_ = "line " + std::to_string(line_number_) + " is longer than " +
                       std::to_string(run_line_limit >> 20U) + " MiB";
            return std::nullopt;
        }
        const std::size_t unread = end_ - begin_;
        if (!fill()) {
            if (problem_ || end_ == begin_) {
                return std::nullopt;
            }
            std::string line(buffer_.data() + begin_, end_ - begin_);
            begin_ = end_;
            ++line_number_;
            cut_ = true;
            return line;
        }
        searched = begin_ + unread;
    }
}

}  // namespace lumora
