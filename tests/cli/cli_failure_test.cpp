// The ways a lumora-cli command can fail, end to end: the exit status, the message, and what
// became of the files that were there before.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <array>
#include <filesystem>
#include <functional>
#include <iostream>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "cli_harness.h"

namespace lumora {
namespace {

namespace fs = std::filesystem;
using testing::cli_run;
using testing::read_file;
using testing::write_file;

// The files of a directory tree with their contents ("<dir>" for a directory).
std::map<std::string, std::string> tree(const fs::path& root) {
    std::map<std::string, std::string> files;
    // The map is ordered by name, so the order in which the file system lists its entries does not
    // affect a comparison of two trees.
    for (auto it = fs::recursive_directory_iterator(root); it != fs::recursive_directory_iterator();
         ++it) {
        const fs::directory_entry& entry = *it;
        const std::string name = entry.path().lexically_relative(root).string();
        // Links are tested first because is_directory and is_regular_file look at the target. Two
        // links that point at each other, loop1 and loop2, have no target to look at.
        if (entry.is_symlink()) {
            // The text of the link is recorded, not what it leads to, so a link replaced by a
            // regular file counts as a change.
            files[name] = "<link to " + fs::read_symlink(entry.path()).string() + ">";
            it.disable_recursion_pending();
        } else if (entry.is_directory()) {
            files[name] = "<dir>";
        } else if (entry.is_regular_file()) {
            files[name] = read_file(entry.path());
        } else {
            // FIFOs and sockets are only marked. Opening a FIFO for reading would wait for a
            // writer that never comes.
            files[name] = "<special>";
        }
    }
    return files;
}

// One command that must fail, with the files it finds and everything it may say. The last members
// have defaults, so most rows stop after the files.
struct failure_case {
    const char* label;
    std::vector<std::string> arguments;
    // In this table 2 stands with inputs and paths that are refused, and 1 with a device or pipe
    // that does not take the output.
    int status;
    std::string message;  // standard error, whole
    // Files there before the run, by name; "<dir>" makes a directory, "<fifo>" a FIFO.
    // "<socket>" a Unix socket, "<immutable>" a file with the immutable attribute,
    // "<read-only dir>" a directory nobody may write in, "<link:T>" a symbolic link to T.
    std::map<std::string, std::string> before;
    // A path for standard output, else kept; "<closed pipe>" a pipe whose reader has gone.
    std::string standard_output{};
    // A command to run lumora-cli through, empty for a direct start. The one row that uses it has
    // the shell delete its own working directory and then exec the program, which arrives as $0
    // with its arguments in $@.
    std::vector<std::string> wrapper{};
};

// The old contents of files that must survive; a file emptied or rewritten no longer matches. It
// has to stay above the table, whose rows copy it while the program's globals are initialized in
// order of definition.
const std::string keep = "kept from before\n";

// Rows that give --max-iterations 1e9 with --min-distance -1 ask for a very long run, so a check
// made only after the run would show as a test that hardly ends. Several rows also name a second
// output that is perfectly writable and holds old text: one bad path must leave the good ones
// untouched. In the first row the missing image directory has to be noticed before old.txt is
// opened for the trace.
const failure_case failure_cases[] = {
    {"a trace is not lost when the image's directory is missing",
     {"--trace", "old.txt", "--image", "nowhere/p.png", "--seed", "1"},
     2,
     "lumora-cli: --image \"nowhere/p.png\": the directory \"nowhere\" does not exist.\n",
     {{"old.txt", keep}}},
    {"report in a missing directory",
     {"--report", "no/such/report.txt"},
     2,
     "lumora-cli: --report \"no/such/report.txt\": the directory \"no/such\" does not exist.\n",
     {{"results.txt", keep}}},
    {"report under a file",
     {"--report", "results.txt/report.txt"},
     2,
     "lumora-cli: --report \"results.txt/report.txt\": \"results.txt\" is not a directory.\n",
     {{"results.txt", keep}}},
    {"report names a directory",
     {"--report", "adir"},
     2,
     "lumora-cli: --report \"adir\" is a directory.\n",
     {{"adir", "<dir>"}}},
    {"trace and report on one path",
     {"--trace", "r.txt", "--report", "r.txt"},
     2,
     "lumora-cli: --report and --trace name the same file \"r.txt\".\n",
     {{"r.txt", keep}}},
    {"trace and image on one path spelt two ways",
     {"--trace", "p", "--image", "adir/../p"},
     2,
     "lumora-cli: --trace and --image name the same file \"adir/../p\".\n",
     {{"adir", "<dir>"}}},
    {"json and the default report",
     {"--json", "./results.txt"},
     2,
     "lumora-cli: --report and --json name the same file \"./results.txt\".\n",
     {}},
    {"a study's image of a three-variable problem, refused before the runs",
     {"--first-corner", "-1 -1 -1", "--second-corner", "1 1 1", "--initial", "0 0 0",
      "--max-iterations", "1e9", "--min-distance", "-1", "--starts", "2", "--image", "plot.png",
      "--runs", "runs.txt"},
     2,
     "lumora-cli: --image needs a problem of two variables; this one has 3.\n",
     {{"runs.txt", keep}}},
    {"report on a full device keeps the other outputs' old files",
     {"--report", "/dev/full", "--trace", "trace.txt", "--json", "summary.json"},
     1,
     "lumora-cli: --report \"/dev/full\": No space left on device\n",
     {{"trace.txt", keep}, {"summary.json", keep}}},
    {"standard output on a full device",
     {"--trace", "trace.txt"},
     1,
     "lumora-cli: standard output: No space left on device\n",
     {{"results.txt", keep}, {"trace.txt", keep}},
     "/dev/full"},
    {"help on a full device",
     {"--help"},
     1,
     "lumora-cli: standard output: No space left on device\n",
     {},
     "/dev/full"},
    {"problem file with two lines",
     {"--problem-file", "short.txt"},
     2,
     "Insufficient file information!\nlumora-cli: problem file \"short.txt\": only 2 lines\n",
     {{"short.txt", "1 1\n2 2\n"}, {"results.txt", keep}}},
    {"problem file missing",
     {"--problem-file", "missing.txt"},
     2,
     "Insufficient file information!\n"
     "lumora-cli: problem file \"missing.txt\": No such file or directory\n",
     {}},
    {"problem file a FIFO nobody writes to",
     {"--problem-file", "fifo"},
     2,
     "Insufficient file information!\nlumora-cli: problem file \"fifo\": empty\n",
     {{"fifo", "<fifo>"}}},
    {"standard output a pipe nobody reads",
     {"--function", "2", "--trace", "tr.txt"},
     1,
     "lumora-cli: standard output: Broken pipe\n",
     {{"results.txt", keep}, {"tr.txt", keep}},
     "<closed pipe>"},
    {"trace to a FIFO nobody reads, found before the run",
     {"--trace", "fifo", "--max-iterations", "1e9", "--min-distance", "-1"},
     1,
     "lumora-cli: --trace \"fifo\": no process reads this pipe\n",
     {{"fifo", "<fifo>"}, {"results.txt", keep}}},
    {"an immutable report, found before the run",
     {"--trace", "t.txt"},
     2,
     "lumora-cli: --report \"results.txt\": the file is immutable\n",
     {{"results.txt", "<immutable>"}, {"t.txt", keep}}},
    {"report in a read-only directory, found before the run",
     {"--report", "ro/r.txt", "--trace", "t.txt"},
     2,
     "lumora-cli: --report \"ro/r.txt\": <denied>\n",
     {{"ro", "<read-only dir>"}, {"t.txt", keep}}},
    {"a name longer than any file name",
     {"--trace", std::string(256, 'n')},
     2,
     "lumora-cli: --trace \"" + std::string(256, 'n') + "\": File name too long\n",
     {{"results.txt", keep}}},
    {"an empty report name",
     {"--report", ""},
     2,
     "lumora-cli: --report \"\": the name is empty.\n",
     {}},
    {"a Unix socket as the trace",
     {"--trace", "sock"},
     2,
     "lumora-cli: --trace \"sock\": a socket cannot be written as a file\n",
     {{"sock", "<socket>"}, {"results.txt", keep}}},
    {"a working directory that was deleted",
     {},
     2,
     "lumora-cli: --report \"results.txt\": No such file or directory\n",
     {},
     "",
     {"sh", "-c", "mkdir gone && cd gone && rmdir ../gone && exec \"$0\" \"$@\""}},
    {"an option's name where its value should be",
     {"--report", "--trace", "t.txt"},
     2,
     "lumora-cli: --report lacks its value: \"--trace\" is one of the options.\n"
     "Run 'lumora-cli --help' for the options.\n",
     {{"results.txt", keep}}},
    {"a loop of symbolic links",
     {"--trace", "loop1"},
     2,
     "lumora-cli: --trace \"loop1\": Too many levels of symbolic links\n",
     {{"loop1", "<link:loop2>"}, {"loop2", "<link:loop1>"}, {"results.txt", keep}}},
    {"a dangling link to the report that is yet to be written",
     {"--trace", "l2r", "--report", "results.txt"},
     2,
     "lumora-cli: --report and --trace name the same file \"l2r\".\n",
     {{"l2r", "<link:results.txt>"}}},
    {"function not an integer",
     {"--function", "1.0"},
     2,
     "lumora-cli: --function: expected an integer from -1 to 2, got \"1.0\"\n",
     {}},
    {"memory limit not a number",
     {"--memory-limit", "-1"},
     2,
     "lumora-cli: --memory-limit: expected a whole number of MiB from 0 to "
     "18446744073709551615, got \"-1\"\n",
     {}},
};

// Sets or clears a file's immutable attribute; false when the file system or our privileges
// do not allow it.
bool set_immutable(const fs::path& path, bool immutable) {
    // The attribute is changed through an open descriptor, for which reading is enough, and that
    // works for directories too. O_NONBLOCK keeps the open from waiting if the path is a FIFO.
    const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        return false;
    }
    int flags = 0;
    bool done = ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
    if (done) {
        const auto bits = static_cast<unsigned>(flags);
        // Only the one bit changes: the flags just read are written back with it set or cleared,
        // so the file's other attributes stay as they were.
        flags = static_cast<int>(immutable ? bits | FS_IMMUTABLE_FL : bits & ~FS_IMMUTABLE_FL);
        // Setting the bit takes a privilege that ordinary users lack, so a failure here is
        // expected on many systems and is reported as false.
        done = ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
    }
    close(fd);
    return done;
}

// Makes what a case names before the run; false when this system cannot make it.
bool make_file(const fs::path& path, const std::string& contents, std::vector<fs::path>& frozen) {
    if (contents == "<dir>") {
        fs::create_directory(path);
    } else if (contents == "<fifo>") {
        return mkfifo(path.c_str(), 0600) == 0;
    } else if (contents == "<socket>") {
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        // The address holds the path in an array of fixed size. Using >= leaves room for the
        // terminating zero, which the zeroed structure already supplies.
        if (path.native().size() >= sizeof(address.sun_path)) {
            return false;
        }
        std::copy(path.native().begin(), path.native().end(), address.sun_path);
        const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
        // bind takes the address as the socket API's generic type.
        const bool bound =
            bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
        // Closing the descriptor does not remove the socket's name from the directory, so the
        // command still finds a socket there.
        close(fd);
        return bound;
    } else if (contents == "<immutable>") {
        // The text goes in first, as an immutable file can no longer be written.
        write_file(path, keep);
        if (!set_immutable(path, true)) {
            return false;
        }
        // Recorded so that the caller can clear the attribute again; until then the file cannot be
        // deleted with its workspace.
        frozen.push_back(path);
    } else if (contents == "<read-only dir>") {
        fs::create_directory(path);
        // Read and search permission remain, so the directory can still be listed when the trees
        // are compared.
        fs::permissions(path, fs::perms::owner_read | fs::perms::owner_exec);
        // The superuser writes anywhere the permissions forbid, but not in an immutable one.
        if (geteuid() == 0) {
            if (!set_immutable(path, true)) {
                return false;
            }
            frozen.push_back(path);
        }
    } else if (contents.starts_with("<link:")) {
        // Cuts the target out of the marker: "<link:results.txt>" has 18 characters, so 18 - 7 =
        // 11 are taken from position 6, giving "results.txt". The target need not exist, which the
        // rows with a dangling link and a loop rely on.
        fs::create_symlink(contents.substr(6, contents.size() - 7), path);
    } else {
        write_file(path, contents);
    }
    return true;
}

// Fills in the reason the system gives for a read-only directory. For the superuser the directory
// was made immutable, which fails with a different error than missing permissions do. Messages
// without the placeholder come back unchanged.
std::string expected_message(std::string message) {
    const std::string denied = "<denied>";
    if (const std::size_t at = message.find(denied); at != std::string::npos) {
        message.replace(at, denied.size(),
                        geteuid() == 0 ? "Operation not permitted" : "Permission denied");
    }
    return message;
}

// For each row the files are made, the tree is recorded, the command runs and the tree is recorded
// again; the two must be equal. This catches new files as well as changed ones, such as a
// results.txt that was not there before.
TEST(CliFailures, FailuresReportWhyAndKeepTheFilesThatWereThere) {
    for (const failure_case& c : failure_cases) {
        const testing::cli_workspace cli;
        std::vector<fs::path> frozen;
        bool made = true;
        for (const auto& [name, contents] : c.before) {
            // make_file stands before && so that it is called for every entry, even after one has
            // failed.
            made = make_file(cli.file(name), contents, frozen) && made;
        }
        if (!made) {
            // The files already frozen are released on this path too, or the workspace could not
            // be removed.
            for (const fs::path& path : frozen) {
                set_immutable(path, false);
            }
            std::cout << "skipped, this system cannot make its files: " << c.label << "\n";
            // Moves on to the next row; GTEST_SKIP would leave the whole test and drop the rows
            // that this system can run.
            continue;
        }
        // Taken after the setup and from the disk, so markers such as "<immutable>" are compared
        // by the files they produced.
        const std::map<std::string, std::string> before = tree(cli.work());
        testing::cli_invocation invocation;
        invocation.arguments = c.arguments;
        invocation.wrapper = c.wrapper;
        std::array<int, 2> pipe_ends{-1, -1};
        if (c.standard_output == "<closed pipe>") {
            // With O_CLOEXEC the started program does not inherit these descriptors. A copy of the
            // read end in the child would count as a reader, and the pipe would never break.
            ASSERT_EQ(pipe2(pipe_ends.data(), O_CLOEXEC), 0);
            // Standard output is given as a path, so the pipe's write end is named through /proc.
            // The test's own process id is used, because /proc/self would mean another process
            // once the child looks it up.
            invocation.standard_output =
                "/proc/" + std::to_string(getpid()) + "/fd/" + std::to_string(pipe_ends[1]);
        } else if (!c.standard_output.empty()) {
            invocation.standard_output = c.standard_output;
        }
        // Started without waiting, which leaves time to close the pipe's ends while the command
        // runs.
        const std::unique_ptr<testing::cli_process> process = cli.start(invocation);
        if (pipe_ends[0] >= 0) {
            // Done only after the start, since the path under /proc lasts only as long as the
            // descriptor it names. With the read end gone, a write fails with the expected "Broken
            // pipe".
            close(pipe_ends[0]);
            close(pipe_ends[1]);
        }
        const cli_run result = process->wait();
        // Released before the checks, so the workspace can be deleted whatever they find.
        for (const fs::path& path : frozen) {
            set_immutable(path, false);
        }
        EXPECT_EQ(result.status, c.status) << c.label;
        EXPECT_EQ(result.err, expected_message(c.message)) << c.label;
        EXPECT_EQ(result.out, "") << c.label;
        EXPECT_EQ(tree(cli.work()), before) << c.label;
    }
}

// A run that reaches --memory-limit or is interrupted still writes what it found.
TEST(CliFailures, MemoryLimitEndsTheRunWithItsOutputsWritten) {
    const testing::cli_workspace cli;
    // With --min-distance -1 the search is meant to go on until the limit of 1 MiB stops it.
    const cli_run result =
        cli.run({"--min-distance", "-1", "--memory-limit", "1", "--trace", "trace.txt"});
    // A status of its own, apart from the 1 and 2 in the table above: the run was cut short, but
    // its outputs are complete.
    EXPECT_EQ(result.status, 3);
    // The first 41 characters end after the digits "32", which leaves the rest of the message
    // open.
    EXPECT_EQ(result.err.substr(0, 41), "lumora-cli: Memory limit reached after 32");
    const std::string trace = read_file(cli.file("trace.txt"));
    // 1 MiB is 1048576 bytes, so 32752 points come to about 32 bytes each. The number changes with
    // the memory that a stored point is counted as taking.
    EXPECT_EQ(std::count(trace.begin(), trace.end(), '\n'), 32752);
    // The report file and standard output must carry the same text here too, as they do after a
    // run that ends normally.
    EXPECT_EQ(read_file(cli.file("results.txt")), result.out);
}

}  // namespace
}  // namespace lumora
