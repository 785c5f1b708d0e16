/*
 * Works out what an output name refers to. follow_links walks a chain of symbolic links one step
 * at a time, while is_device_name and descriptor_named look only at the text of the name and never
 * ask the file system.
 */
#include "cli/link_target.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <string>
#include <string_view>

#include "cli/whole_number.h"

namespace lumora {

namespace {

// As the system counts them (SYMLOOP_MAX on Linux).
constexpr int most_links = 40;

}  // namespace

std::variant<std::filesystem::path, int> follow_links(const std::filesystem::path& path) {
    std::filesystem::path current = path;
    for (int links = 0;; ++links) {
        struct stat status {};
        // lstat examines the link itself, not its target. Its failure also ends the walk, so a
        // name that does not exist yet is returned as a path, not as an error.
        if (::lstat(current.c_str(), &status) != 0 || !S_ISLNK(status.st_mode)) {
            return current;
        }
        // Tested only once another link is found: 40 links are followed, and a 41st gives ELOOP.
        if (links == most_links) {
            return ELOOP;
        }
        std::string target(static_cast<std::size_t>(PATH_MAX), '\0');
        const ssize_t length = ::readlink(current.c_str(), target.data(), target.size());
        if (length < 0) {
            return errno;
        }
        // readlink adds no terminating null, so its returned length sets the end. A link /a/b to
        // "c" then leads to /a/c.
        target.resize(static_cast<std::size_t>(length));
        const std::filesystem::path next(target);
        current = next.is_absolute() ? next : current.parent_path() / next;
    }
}

bool is_device_name(const std::filesystem::path& path) {
    const std::string_view name = path.native();
    return name.starts_with("/dev/") || name.starts_with("/proc/self/fd/");
}

int descriptor_named(const std::filesystem::path& path) {
    const std::string_view name = path.native();
    if (name == "/dev/stdin") {
        return STDIN_FILENO;
    }
    if (name == "/dev/stdout") {
        return STDOUT_FILENO;
    }
    if (name == "/dev/stderr") {
        return STDERR_FILENO;
    }
    for (const std::string_view prefix :
         {std::string_view("/dev/fd/"), std::string_view("/proc/self/fd/")}) {
        if (name.starts_with(prefix)) {
            // "/dev/fd/3" gives 3, while a negative or unreadable number gives -1.
            const std::optional<int> fd = whole_number<int>(name.substr(prefix.size()));
            return fd && *fd >= 0 ? *fd : -1;
        }
    }
    return -1;
}

}  // namespace lumora
