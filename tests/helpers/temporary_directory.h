/*
 * Gives a test a directory of its own for one object's lifetime: construction creates it,
 * destruction deletes it, and copying is barred so it has a single owner.
 */
#pragma once

#include <atomic>
#include <filesystem>
#include <random>
#include <string>
#include <system_error>

namespace lumora::testing {

// A fresh directory under the system's temporary directory, removed with its contents.
class temporary_directory {
  public:
    temporary_directory() {
        static std::atomic<unsigned> counter{0};
        std::random_device entropy;
        const std::filesystem::path base = std::filesystem::temp_directory_path();
        // create_directory returns false when the directory already exists, so the loop draws
        // another name; other failures throw.
        do {
            path_ = base /
                    ("lumora-test-" + std::to_string(entropy()) + "-" + std::to_string(counter++));
        } while (!std::filesystem::create_directory(path_));
    }
    temporary_directory(const temporary_directory&) = delete;
    temporary_directory& operator=(const temporary_directory&) = delete;
    ~temporary_directory() {
        // The error_code overload keeps a failed removal from throwing out of the destructor.
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }

    [[nodiscard]] const std::filesystem::path& path() const { return path_; }

  private:
    std::filesystem::path path_;
};

}  // namespace lumora::testing
