#pragma once

#include <filesystem>

namespace lumora {

// Opens path for reading without waiting for a FIFO's writer, then makes reads wait for data
// as usual: a FIFO that nobody writes to then reads as empty instead of hanging the opening.
// The descriptor (closed on exec), or -1 with errno set.
int open_for_reading(const std::filesystem::path& path);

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
