#pragma once

#include <filesystem>
#include <variant>

namespace lumora {

// The file a path names once the symbolic links of its last component are followed, as an
// editor follows them when it saves: the path itself when it is no link or names nothing, the
// target of a dangling link (which writing then creates). A relative link target is taken
// from the link's directory. Either the path, or the system's error number: ELOOP for a loop
// of links or too long a chain.
std::variant<std::filesystem::path, int> follow_links(const std::filesystem::path& path);

// Whether an output of this name is written directly instead of being replaced: a name under
// /dev/ or /proc/self/fd/. Decided by the name alone, not by what it resolves to.
bool is_device_name(const std::filesystem::path& path);

// The descriptor that a name such as /dev/stdout, /dev/fd/N or /proc/self/fd/N stands for, or
// -1 for any other name.
int descriptor_named(const std::filesystem::path& path);

}  // namespace lumora
