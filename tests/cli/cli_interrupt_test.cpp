// Ctrl-C during a long run, and the progress line on a terminal.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <pty.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <csignal>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "cli_harness.h"

namespace lumora {
namespace {

using testing::cli_run;
using testing::read_file;

// A run that goes on for minutes unless stopped: no step is ever short enough to end it.
const std::vector<std::string> long_run = {"--min-distance", "-1", "--trace", "trace.txt"};

// Long enough for the program to have started and installed its handler, even on a loaded
// machine, and longer than the second after which the progress line appears.
constexpr std::chrono::milliseconds before_interrupt{2500};

std::size_t line_count(const std::string& text) {
    return static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n'));
}

// Ctrl-C, SIGTERM and SIGHUP during the run stop it at its next step; the outputs of the run
// so far are written and the exit status is 128 + the signal's number.
TEST(CliInterrupt, ASignalStopsTheRunAndWritesWhatItFound) {
    const struct {
        int signal;
        int status;
    } cases[] = {{SIGINT, 130}, {SIGTERM, 143}, {SIGHUP, 129}};
    for (const auto& c : cases) {
        const testing::cli_workspace cli;
        testing::cli_invocation invocation;
        invocation.arguments = long_run;
        const std::unique_ptr<testing::cli_process> process = cli.start(invocation);
        std::this_thread::sleep_for(before_interrupt);
        process->send_signal(c.signal);
        const cli_run result = process->wait();

        EXPECT_EQ(result.signal, 0) << "ended by the signal instead of stopping";
        EXPECT_EQ(result.status, c.status);
        // Not a terminal: no progress line, only the message.
        std::smatch steps;
        ASSERT_TRUE(
            std::regex_match(result.err, steps, std::regex("Stopped after ([0-9,]+) steps\\.\n")))
            << result.err;
        std::string digits = steps[1];
        digits.erase(std::remove(digits.begin(), digits.end(), ','), digits.end());
        // The start point and one point per step.
        EXPECT_EQ(line_count(read_file(cli.file("trace.txt"))), std::stoull(digits) + 1);
        EXPECT_EQ(read_file(cli.file("results.txt")), result.out);
        EXPECT_EQ(line_count(result.out), 6U);
        EXPECT_EQ(cli.files(), (std::vector<std::string>{"results.txt", "trace.txt"}));
    }
}

// A second signal during the run ends the program at once; its outputs were never written,
// and the temporary files made before the run are removed.
TEST(CliInterrupt, ASecondSignalAbandonsTheOutputs) {
    const testing::cli_workspace cli;
    testing::write_file(cli.file("trace.txt"), "old\n");
    testing::cli_invocation invocation;
    // A run far too long to end between the two signals. Its writing is slowed down, so that
    // on a loaded machine, where the first signal may end the run before the second one is
    // handled, the outputs are still being written when it is.
    invocation.program = LUMORA_SLOW_CLI_PATH;
    invocation.arguments = long_run;
    const std::unique_ptr<testing::cli_process> process = cli.start(invocation);
    // The trace's temporary file exists once the handlers are in place and the run is about to
    // start; a slow start on a loaded machine must not meet the signals unhandled.
    const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    const auto temporary_made = [&cli] {
        const std::vector<std::string> files = cli.files();
        return std::any_of(files.begin(), files.end(), [](const std::string& file) {
            return file.starts_with(".trace.txt.") || file.starts_with(".lumora.");
        });
    };
    while (!temporary_made() && std::chrono::steady_clock::now() < give_up) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    // The second signal follows once the first has been handled: sent at the same instant, the
    // two can be handled at once on two of the program's threads, and then either one may be
    // the second. The pause is short of the first write's 40 ms, so the outputs are still being
    // written when the second comes.
    process->send_signal(SIGINT);
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    process->send_signal(SIGTERM);
    const cli_run result = process->wait();
    EXPECT_EQ(result.status, 128 + SIGTERM);
    EXPECT_EQ(read_file(cli.file("trace.txt")), "old\n");
    EXPECT_EQ(cli.files(), (std::vector<std::string>{"trace.txt"}));
}

// A program started with SIGINT ignored, as a background job of a shell script is, keeps it
// ignored: the run goes on to its end.
TEST(CliInterrupt, AnIgnoredCtrlCStaysIgnored) {
    const testing::cli_workspace cli;
    testing::cli_invocation invocation;
    invocation.arguments = {"--min-distance", "-1", "--max-iterations", "200000"};
    struct sigaction ignore {};
    struct sigaction previous {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    ASSERT_EQ(sigaction(SIGINT, &ignore, &previous), 0);
    std::unique_ptr<testing::cli_process> process = cli.start(invocation);
    sigaction(SIGINT, &previous, nullptr);
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    process->send_signal(SIGINT);
    const cli_run result = process->wait();
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.err, "");
    EXPECT_EQ(read_file(cli.file("results.txt")), result.out);
}

// What a terminal shows of a program started with these arguments and stopped by Ctrl-C
// after a while.
std::string shown_on_a_terminal(const std::vector<std::string>& arguments,
                                std::chrono::milliseconds before, int& status) {
    int terminal = -1;
    int program_side = -1;
    EXPECT_EQ(openpty(&terminal, &program_side, nullptr, nullptr, nullptr), 0);
    const testing::cli_workspace cli;
    testing::cli_invocation invocation;
    invocation.arguments = arguments;
    std::array<char, 256> terminal_name{};
    EXPECT_EQ(ttyname_r(program_side, terminal_name.data(), terminal_name.size()), 0);
    invocation.standard_error = terminal_name.data();
    const std::unique_ptr<testing::cli_process> process = cli.start(invocation);
    std::this_thread::sleep_for(before);
    process->send_signal(SIGINT);
    const cli_run result = process->wait();
    status = result.status;

    std::string shown;
    (void)fcntl(terminal, F_SETFL, O_NONBLOCK);
    std::array<char, 4096> chunk{};
    for (ssize_t got = 0; (got = read(terminal, chunk.data(), chunk.size())) > 0;) {
        shown.append(chunk.data(), static_cast<std::size_t>(got));
    }
    close(terminal);
    close(program_side);
    return shown;
}

TEST(CliInterrupt, ATerminalShowsProgressAndItIsClearedAtTheEnd) {
    int status = 0;
    const std::string shown = shown_on_a_terminal(long_run, before_interrupt, status);
    EXPECT_EQ(status, 130);
    // At least one progress line, then the line cleared before the message.
    EXPECT_TRUE(
        std::regex_search(shown, std::regex("\r\033\\[Klumora-cli: [0-9,]+ steps, [0-9]+ s")))
        << shown;
    EXPECT_TRUE(std::regex_search(shown, std::regex("\r\033\\[KStopped after [0-9,]+ steps\\.")))
        << shown;
}

// A study's line: runs done of all, runs per second, the time so far, an estimate of the time
// left, and the steps of the longest run going (long Cauchy runs of the third function).
TEST(CliInterrupt, ATerminalShowsAStudysProgress) {
    int status = 0;
    const std::string shown = shown_on_a_terminal({"--function", "2", "--starts", "5000", "--seed",
                                                   "3", "--threads", "2", "--report", "/dev/null"},
                                                  std::chrono::milliseconds(2500), status);
    EXPECT_EQ(status, 130);
    EXPECT_TRUE(std::regex_search(
        shown, std::regex("\r\033\\[Klumora-cli: [0-9,]+ of 5,000 runs, [0-9.e+]+ runs/s, [0-9]+ "
                          "s(, about [0-9]+ s left)?, longest run going [0-9,]+ steps")))
        << shown;
    EXPECT_TRUE(
        std::regex_search(shown, std::regex("\r\033\\[KStopped after [0-9,]+ of 5,000 runs\\.")))
        << shown;
}

}  // namespace
}  // namespace lumora
