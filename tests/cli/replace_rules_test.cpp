// Who may replace a file by a rename in a sticky directory, as checked before the run.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "cli/atomic_output.h"

namespace lumora {
namespace {

TEST(ReplaceRules, AStickyDirectoryLetsOnlyTheOwnersAndTheSuperuserReplace) {
    constexpr uid_t me = 1000;
    constexpr uid_t other = 1001;
    const struct {
        const char* label;
        mode_t directory_mode;
        uid_t directory_owner;
        uid_t file_owner;
        uid_t user;
        bool allowed;
    } cases[] = {
        {"not sticky", 0777, other, other, me, true},
        {"sticky, my file", 01777, other, me, me, true},
        {"sticky, my directory", 01777, me, other, me, true},
        {"sticky, the superuser", 01777, other, other, 0, true},
        {"sticky, someone else's file in someone else's directory", 01777, other, other, me, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(may_replace_in(c.directory_mode, c.directory_owner, c.file_owner, c.user),
                  c.allowed)
            << c.label;
    }
}

}  // namespace
}  // namespace lumora
