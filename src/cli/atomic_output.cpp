#include "cli/atomic_output.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdio>
#include <random>
#include <streambuf>
#include <system_error>
#include <utility>

namespace lumora {

namespace {

std::string system_reason(int error) {
    return std::generic_category().message(error);
}

// A name beside target that no file has yet: ".NAME.XXXXXX.tmp" in target's directory.
std::filesystem::path temporary_name(const std::filesystem::path& target, std::uint64_t salt) {
    static constexpr std::string_view digits = "0123456789abcdefghijklmnopqrstuvwxyz";
    std::string suffix;
    for (int i = 0; i < 8; ++i) {
        suffix.push_back(digits[salt % digits.size()]);
        salt /= digits.size();
    }
    return target.parent_path() / ("." + target.filename().string() + "." + suffix + ".tmp");
}

// The permissions a new file gets: those of the file it replaces, or what the umask leaves of
// read and write for everyone.
mode_t permissions_for(const std::filesystem::path& target) {
    struct stat status {};
    if (::stat(target.c_str(), &status) == 0) {
        return status.st_mode & 07777U;
    }
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666U & ~mask;
}

}  // namespace

// A stream buffer over a file descriptor that keeps the first error and drops all writes after
// it.
class atomic_output::file_buffer final : public std::streambuf {
  public:
    explicit file_buffer(int fd, int open_error) : fd_(fd), error_(open_error) {
        setp(buffer_.data(), buffer_.data() + buffer_.size());
    }
    file_buffer(const file_buffer&) = delete;
    file_buffer& operator=(const file_buffer&) = delete;
    ~file_buffer() override { (void)close(); }

    [[nodiscard]] int error() const { return error_; }

    // Writes what is buffered, syncs a regular file to the disk and closes it. The first error.
    int close() {
        if (fd_ < 0) {
            return error_;
        }
        (void)write_buffered();
        if (error_ == 0 && ::fsync(fd_) != 0 && errno != EINVAL && errno != EROFS) {
            error_ = errno;  // a terminal or a pipe cannot be synced, which is no failure
        }
        if (::close(fd_) != 0 && error_ == 0) {
            error_ = errno;
        }
        fd_ = -1;
        return error_;
    }

  protected:
    int_type overflow(int_type c) override {
        if (!write_buffered()) {
            return traits_type::eof();
        }
        if (!traits_type::eq_int_type(c, traits_type::eof())) {
            *pptr() = traits_type::to_char_type(c);
            pbump(1);
        }
        return traits_type::not_eof(c);
    }

    int sync() override { return write_buffered() ? 0 : -1; }

  private:
    bool write_buffered() {
        const char* next = pbase();
        const char* end = pptr();
        while (error_ == 0 && next < end) {
            const ssize_t written = ::write(fd_, next, static_cast<std::size_t>(end - next));
            if (written < 0 && errno != EINTR) {
                error_ = errno;
            } else if (written > 0) {
                next += written;
            }
        }
        setp(buffer_.data(), buffer_.data() + buffer_.size());
        return error_ == 0;
    }

    std::array<char, 1U << 16U> buffer_{};
    int fd_;
    int error_;
};

atomic_output::atomic_output(std::filesystem::path target) : target_(std::move(target)) {
    std::error_code ignored;
    const std::filesystem::file_status status = std::filesystem::status(target_, ignored);
    int fd = -1;
    int error = 0;
    if (std::filesystem::exists(status) && !std::filesystem::is_regular_file(status)) {
        fd = ::open(target_.c_str(), O_WRONLY | O_CLOEXEC);
    } else {
        // A symbolic link is followed: the file it names is replaced, the link stays.
        const std::filesystem::path resolved = std::filesystem::weakly_canonical(target_, ignored);
        const std::filesystem::path& replaced = resolved.empty() ? target_ : resolved;
        const mode_t permissions = permissions_for(replaced);
        std::random_device entropy;
        std::uint64_t salt = (std::uint64_t{entropy()} << 32U) ^ entropy();
        for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
            temporary_ = temporary_name(replaced, salt);
            fd = ::open(temporary_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
            if (fd < 0 && errno != EEXIST) {
                break;
            }
            salt = salt * 6364136223846793005U + 1442695040888963407U;
        }
        if (fd >= 0) {
            (void)::fchmod(fd, permissions);
            replaced_path_ = replaced;
        } else {
            temporary_.clear();
        }
    }
    if (fd < 0) {
        error = errno;
    }
    buffer_ = std::make_unique<file_buffer>(fd, error);
    stream_ = std::make_unique<std::ostream>(buffer_.get());
}

atomic_output::~atomic_output() {
    stream_.reset();
    buffer_.reset();
    if (!replaced_ && !temporary_.empty()) {
        (void)::unlink(temporary_.c_str());
    }
}

std::ostream& atomic_output::stream() {
    return *stream_;
}

std::optional<std::string> atomic_output::finish() {
    stream_->flush();
    if (const int error = buffer_->close(); error != 0) {
        return system_reason(error);
    }
    if (!*stream_) {
        return "the contents could not be made";
    }
    return std::nullopt;
}

std::optional<std::string> atomic_output::replace_target() {
    if (temporary_.empty()) {
        replaced_ = true;
        return std::nullopt;
    }
    if (::rename(temporary_.c_str(), replaced_path_.c_str()) != 0) {
        return system_reason(errno);
    }
    replaced_ = true;
    return std::nullopt;
}

}  // namespace lumora
