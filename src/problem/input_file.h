#pragma once

#include <sys/types.h>

#include <cstddef>
#include <filesystem>

namespace lumora {

// Opens path for reading without waiting for a FIFO's writer, and without blocking reads: a
// FIFO that nobody writes to then reads as empty instead of hanging; read it with read_waiting.
// The descriptor (closed on exec), or -1 with errno set.
int open_for_reading(const std::filesystem::path& path);

// Reads at most size bytes of fd (opened by open_for_reading) into buffer as a blocking read(2)
// would, but waits for data in slices of a tenth of a second: a signal that comes while nothing
// arrives is then handled within that time also where handlers run only between calls (under a
// thread sanitizer, for one), instead of waiting for the next byte. EINTR goes on reading.
ssize_t read_waiting(int fd, char* buffer, std::size_t size);

// A file descriptor, closed with its owner.
class file_descriptor {
  public:
    explicit file_descriptor(int fd) : fd_(fd) {}
    file_descriptor(const file_descriptor&) = delete;
    file_descriptor& operator=(const file_descriptor&) = delete;
    ~file_descriptor();
    [[nodiscard]] int get() const { return fd_; }

  private:
    int fd_;
};

}  // namespace lumora
