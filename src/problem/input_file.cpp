#include "problem/input_file.h"

#include <fcntl.h>
#include <unistd.h>

namespace lumora {

int open_for_reading(const std::filesystem::path& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd >= 0) {
        const int flags = ::fcntl(fd, F_GETFL);
        if (flags >= 0) {
            (void)::fcntl(fd, F_SETFL, static_cast<unsigned>(flags) & ~unsigned{O_NONBLOCK});
        }
    }
    return fd;
}

file_descriptor::~file_descriptor() {
    if (fd_ >= 0) {
        ::close(fd_);
    }
}

}  // namespace lumora
