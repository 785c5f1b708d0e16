#include "problem/input_file.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <cerrno>

namespace lumora {

int open_for_reading(const std::filesystem::path& path) {
    return ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
}

ssize_t read_waiting(int fd, char* buffer, std::size_t size) {
    constexpr int slice_milliseconds = 100;
    while (true) {
        const ssize_t received = ::read(fd, buffer, size);
        if (received >= 0 || errno != EAGAIN) {
            if (received < 0 && errno == EINTR) {
                continue;
            }
            return received;
        }
        // A FIFO with a writer and no data yet: wait for some, a slice at a time.
        pollfd ready{fd, POLLIN, 0};
        if (::poll(&ready, 1, slice_milliseconds) < 0 && errno != EINTR) {
            return -1;
        }
    }
}

file_descriptor::~file_descriptor() {
    if (fd_ >= 0) {
        ::close(fd_);
    }
}

}  // namespace lumora
