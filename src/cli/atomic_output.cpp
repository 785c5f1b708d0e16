#include "cli/atomic_output.h"

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <random>
#include <streambuf>
#include <system_error>
#include <thread>
#include <utility>

#include "cli/exit_status.h"
#include "cli/link_target.h"

namespace lumora {

namespace {

std::atomic<std::chrono::microseconds::rep> write_pause{0};

std::string system_reason(int error) {
    return std::generic_category().message(error);
}

// The longest file name most file systems take.
constexpr std::size_t longest_name = 255;

// A name beside target that no file has yet: ".NAME.XXXXXXXX.tmp" in target's directory, or
// ".lumora.XXXXXXXX.tmp" when the first would be too long a name.
std::filesystem::path temporary_name(const std::filesystem::path& target, std::uint64_t salt) {
    static constexpr std::string_view digits = "0123456789abcdefghijklmnopqrstuvwxyz";
    std::string suffix;
    for (int i = 0; i < 8; ++i) {
        suffix.push_back(digits[salt % digits.size()]);
        salt /= digits.size();
    }
    const std::string name = target.filename().string();
    const std::string stem = name.size() + suffix.size() + 6 > longest_name ? "lumora" : name;
    return target.parent_path() / ("." + stem + "." + suffix + ".tmp");
}

// Creates a new file of a name made by temporary_name, readable and writable by the owner
// only. The descriptor, or -1 with errno set.
int create_beside(const std::filesystem::path& target, std::filesystem::path& created) {
    std::random_device entropy;
    std::uint64_t salt = (std::uint64_t{entropy()} << 32U) ^ entropy();
    for (int attempt = 0; attempt < 100; ++attempt) {
        created = temporary_name(target, salt);
        const int fd = ::open(created.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (fd >= 0 || errno != EEXIST) {
            return fd;
        }
        salt = salt * 6364136223846793005U + 1442695040888963407U;
    }
    return -1;
}

// The permissions a new file gets: those of the file it replaces without the setuid, setgid
// and sticky bits, or what the umask leaves of read and write for everyone.
mode_t permissions_for(const struct stat* replaced) {
    if (replaced != nullptr) {
        return replaced->st_mode & 0777U;
    }
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666U & ~mask;
}

// Why an existing file cannot be replaced by a rename, if it cannot: its immutable or
// append-only attribute, or a sticky directory that belongs to someone else.
std::optional<std::string> why_not_replaceable(const std::filesystem::path& file,
                                               const struct stat& status) {
    const int fd = ::open(file.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOFOLLOW);
    if (fd >= 0) {
        int flags = 0;
        const bool known = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
        ::close(fd);
        if (known && (static_cast<unsigned>(flags) & FS_IMMUTABLE_FL) != 0) {
            return "the file is immutable";
        }
        if (known && (static_cast<unsigned>(flags) & FS_APPEND_FL) != 0) {
            return "the file is append-only";
        }
    }
    const std::filesystem::path parent = file.parent_path();
    const std::filesystem::path directory = parent.empty() ? std::filesystem::path(".") : parent;
    struct stat directory_status {};
    if (::stat(directory.c_str(), &directory_status) == 0 &&
        !may_replace_in(directory_status.st_mode, directory_status.st_uid, status.st_uid,
                        ::geteuid())) {
        return "the directory \"" + directory.string() +
               "\" is sticky and the file belongs to another user";
    }
    return std::nullopt;
}

}  // namespace

bool may_replace_in(mode_t directory_mode, uid_t directory_owner, uid_t file_owner, uid_t user) {
    return (directory_mode & S_ISVTX) == 0 || user == 0 || user == file_owner ||
           user == directory_owner;
}

void pause_writes_for_testing(std::chrono::microseconds pause) {
    write_pause.store(pause.count());
}

// A stream buffer over a file descriptor that keeps the first error and drops all writes after
// it.
class atomic_output::file_buffer final : public std::streambuf {
  public:
    explicit file_buffer(int fd) : fd_(fd), error_(fd < 0 ? EBADF : 0) {
        setp(buffer_.data(), buffer_.data() + buffer_.size());
    }
    file_buffer(const file_buffer&) = delete;
    file_buffer& operator=(const file_buffer&) = delete;
    ~file_buffer() override { (void)close(); }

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
        if (const auto pause = write_pause.load(); pause > 0 && next < end) {
            std::this_thread::sleep_for(std::chrono::microseconds(pause));
        }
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
    if (is_device_name(target_)) {
        open_direct(target_);
    } else {
        const std::variant<std::filesystem::path, int> followed = follow_links(target_);
        if (const int* error = std::get_if<int>(&followed)) {
            problem_ = open_problem{system_reason(*error), exit_input_refused};
        } else {
            const auto& replaced = std::get<std::filesystem::path>(followed);
            struct stat status {};
            if (::stat(replaced.c_str(), &status) == 0 && !S_ISREG(status.st_mode)) {
                open_direct(replaced);
            } else {
                open_temporary(replaced);
            }
        }
    }
    if (!buffer_) {
        buffer_ = std::make_unique<file_buffer>(-1);
    }
    stream_ = std::make_unique<std::ostream>(buffer_.get());
}

void atomic_output::open_direct(const std::filesystem::path& path) {
    if (const int named = descriptor_named(path); named >= 0) {
        const int fd = ::fcntl(named, F_DUPFD_CLOEXEC, 3);
        if (fd < 0) {
            problem_ = open_problem{system_reason(errno), exit_input_refused};
            return;
        }
        buffer_ = std::make_unique<file_buffer>(fd);
        return;
    }
    struct stat status {};
    const bool exists = ::stat(path.c_str(), &status) == 0;
    if (exists && S_ISSOCK(status.st_mode)) {
        problem_ = open_problem{"a socket cannot be written as a file", exit_input_refused};
        return;
    }
    // Without a reader a FIFO would block the opening for good; with O_NONBLOCK it fails.
    const int fd =
        ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NONBLOCK | O_CLOEXEC, 0666);
    if (fd < 0) {
        if (errno == ENXIO && exists && S_ISFIFO(status.st_mode)) {
            problem_ = open_problem{"no process reads this pipe", exit_output_failed};
        } else {
            problem_ = open_problem{system_reason(errno), exit_input_refused};
        }
        return;
    }
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags >= 0) {
        (void)::fcntl(fd, F_SETFL,
                      static_cast<unsigned>(flags) & ~static_cast<unsigned>(O_NONBLOCK));
    }
    buffer_ = std::make_unique<file_buffer>(fd);
}

void atomic_output::open_temporary(const std::filesystem::path& replaced) {
    struct stat status {};
    target_existed_ = ::stat(replaced.c_str(), &status) == 0;
    if (target_existed_) {
        if (std::optional<std::string> reason = why_not_replaceable(replaced, status)) {
            problem_ = open_problem{std::move(*reason), exit_input_refused};
            return;
        }
    }
    // A name too long for its directory would only fail at the rename.
    const std::filesystem::path parent = replaced.parent_path();
    const long longest = ::pathconf(parent.empty() ? "." : parent.c_str(), _PC_NAME_MAX);
    if (replaced.filename().native().size() >
        (longest > 0 ? static_cast<std::size_t>(longest) : longest_name)) {
        problem_ = open_problem{system_reason(ENAMETOOLONG), exit_input_refused};
        return;
    }
    std::filesystem::path created;
    const signals_held held;  // until the new file is registered
    const int fd = create_beside(replaced, created);
    if (fd < 0) {
        problem_ = open_problem{system_reason(errno), exit_input_refused};
        return;
    }
    temporary_ = std::move(created);
    registration_ = std::make_unique<temporary_registration>(temporary_);
    (void)::fchmod(fd, permissions_for(target_existed_ ? &status : nullptr));
    replaced_path_ = replaced;
    buffer_ = std::make_unique<file_buffer>(fd);
}

atomic_output::~atomic_output() {
    stream_.reset();
    buffer_.reset();
    if (!replaced_ && !temporary_.empty()) {
        (void)::unlink(temporary_.c_str());
    }
    if (!old_file_.empty()) {
        (void)::unlink(old_file_.c_str());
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
    if (target_existed_) {
        // A second name for the old file, so that it can be put back. Where no hard link can
        // be made, the old file cannot be put back.
        std::filesystem::path kept;
        const int fd = create_beside(replaced_path_, kept);
        if (fd >= 0) {
            ::close(fd);
            if (::unlink(kept.c_str()) == 0 && ::link(replaced_path_.c_str(), kept.c_str()) == 0) {
                old_file_ = std::move(kept);
            }
        }
    }
    if (::rename(temporary_.c_str(), replaced_path_.c_str()) != 0) {
        const int error = errno;
        forget_old_file();
        return system_reason(error);
    }
    replaced_ = true;
    return std::nullopt;
}

void atomic_output::undo_replace() {
    if (!replaced_ || temporary_.empty()) {
        return;
    }
    if (!old_file_.empty()) {
        if (::rename(old_file_.c_str(), replaced_path_.c_str()) == 0) {
            old_file_.clear();
        }
    } else if (!target_existed_) {
        (void)::unlink(replaced_path_.c_str());
    }
    replaced_ = false;
    temporary_.clear();
}

void atomic_output::forget_old_file() {
    if (!old_file_.empty()) {
        (void)::unlink(old_file_.c_str());
        old_file_.clear();
    }
}

}  // namespace lumora
