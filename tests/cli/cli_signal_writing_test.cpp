// Signals that come while lumora-cli writes its outputs, and a rename that fails part-way. A
// build of the program whose writes wait makes the writing last long enough to be hit.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include "cli_harness.h"

namespace lumora {
namespace {

namespace fs = std::filesystem;
using testing::cli_run;
using testing::read_file;
using testing::write_file;

std::size_t line_count(const std::string& text) {
    return static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n'));
}

// Whether a temporary file for the named output has something in it: the writing has begun.
bool writing_began(const testing::cli_workspace& cli, const std::string& name) {
    const std::vector<std::string> files = cli.files();
    return std::ranges::any_of(files, [&](const std::string& file) {
        std::error_code gone;  // the file may be renamed away meanwhile
        const std::uintmax_t size = fs::file_size(cli.file(file), gone);
        return file.starts_with("." + name + ".") && !gone && size > 0;
    });
}

// A run of 20,002 approximations whose trace and values take about a second to write.
const std::vector<std::string> written_slowly = {
    "--min-distance", "-1", "--max-iterations", "20000", "--trace", "t.txt", "--values", "v.txt"};

TEST(CliSignalWhileWriting, OneSignalLetsTheWritingFinishTwoAbandonIt) {
    const struct {
        const char* label;
        std::vector<int> signals;
        int status;
        bool written;  // the outputs are complete new files, else the old ones
    } cases[] = {
        {"Ctrl-C", {SIGINT}, 130, true},
        {"SIGTERM", {SIGTERM}, 143, true},
        {"SIGHUP", {SIGHUP}, 129, true},
        {"Ctrl-C twice", {SIGINT, SIGINT}, 130, false},
        {"SIGTERM then SIGHUP", {SIGTERM, SIGHUP}, 129, false},
    };
    for (const auto& c : cases) {
        const testing::cli_workspace cli;
        for (const char* name : {"results.txt", "t.txt", "v.txt"}) {
            write_file(cli.file(name), "old\n");
        }
        testing::cli_invocation invocation;
        invocation.program = LUMORA_SLOW_CLI_PATH;
        invocation.arguments = written_slowly;
        const std::unique_ptr<testing::cli_process> process = cli.start(invocation);
        const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (!writing_began(cli, "t.txt") && std::chrono::steady_clock::now() < give_up) {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        for (const int signal : c.signals) {
            process->send_signal(signal);
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        const cli_run result = process->wait();
        EXPECT_EQ(result.status, c.status) << c.label;
        if (c.written) {
            EXPECT_EQ(result.signal, 0) << c.label;
            EXPECT_EQ(line_count(read_file(cli.file("t.txt"))), 20002U) << c.label;
            EXPECT_EQ(line_count(read_file(cli.file("v.txt"))), 20002U) << c.label;
            EXPECT_EQ(read_file(cli.file("results.txt")), result.out) << c.label;
        } else {
            for (const char* name : {"results.txt", "t.txt", "v.txt"}) {
                EXPECT_EQ(read_file(cli.file(name)), "old\n") << c.label << " " << name;
            }
        }
        EXPECT_EQ(cli.files(), (std::vector<std::string>{"results.txt", "t.txt", "v.txt"}))
            << c.label;
    }
}

bool set_immutable(const fs::path& path, bool immutable) {
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        return false;
    }
    int flags = 0;
    bool done = ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
    if (done) {
        const auto bits = static_cast<unsigned>(flags);
        flags = static_cast<int>(immutable ? bits | FS_IMMUTABLE_FL : bits & ~FS_IMMUTABLE_FL);
        done = ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
    }
    close(fd);
    return done;
}

// The last output cannot be renamed over its target, which became immutable after the checks:
// the outputs already renamed are put back, a new file where there was none is removed.
TEST(CliSignalWhileWriting, ARenameThatFailsPutsBackTheFilesAlreadyReplaced) {
    const testing::cli_workspace cli;
    write_file(cli.file("results.txt"), "old report\n");
    write_file(cli.file("v.txt"), "old values\n");
    testing::cli_invocation invocation;
    invocation.program = LUMORA_SLOW_CLI_PATH;
    invocation.arguments = written_slowly;
    const std::unique_ptr<testing::cli_process> process = cli.start(invocation);
    const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!writing_began(cli, "t.txt") && std::chrono::steady_clock::now() < give_up) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    if (!set_immutable(cli.file("v.txt"), true)) {
        (void)process->wait();
        GTEST_SKIP() << "this system does not let us make a file immutable";
    }
    const cli_run result = process->wait();
    set_immutable(cli.file("v.txt"), false);
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.err, "lumora-cli: --values \"v.txt\": Operation not permitted\n");
    EXPECT_EQ(read_file(cli.file("results.txt")), "old report\n");
    EXPECT_EQ(read_file(cli.file("v.txt")), "old values\n");
    EXPECT_EQ(cli.files(), (std::vector<std::string>{"results.txt", "v.txt"}));
}

}  // namespace
}  // namespace lumora
