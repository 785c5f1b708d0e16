/*
 * Feeds a file's bytes one by one to a collector that splits them into three lines, and returns
 * those lines or the reason there are none. The read loop owns the descriptor, the chunks and the
 * byte limit, while the collector owns line ends, the byte-order mark and the cut to `keep`. A
 * false from take() stops both loops at once, and end_of_input() has to run before done() is
 * judged, since a last line may lack its line feed.
 */
#include "problem/problem_file.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <string_view>
#include <system_error>

#include "problem/input_file.h"

namespace lumora {

namespace {

constexpr std::string_view byte_order_mark = "\xEF\xBB\xBF";

// Collects the lines of a byte stream until three are complete.
class line_collector {
  public:
    explicit line_collector(std::size_t keep) : keep_(keep) {}

    [[nodiscard]] bool done() const { return count_ == lines_.size(); }
    [[nodiscard]] std::size_t count() const { return count_; }

    // Takes one byte; returns false once nothing more is needed.
    bool take(char c) {
        if (!start_decided_) {
            return take_at_start(c);
        }
        if (c == '\n') {
            end_line();
        } else {
            begun_ = true;
            std::string& line = lines_[count_];
            if (line.size() < keep_) {
                line.push_back(c);
            } else {
                truncated_ = true;
            }
            // The rest of the last wanted line cannot change what is kept of it.
            if (truncated_ && count_ + 1 == lines_.size()) {
                end_line();
            }
        }
        return !done();
    }

    // The end of the input: a begun last line counts even without a line feed.
    void end_of_input() {
        if (!start_decided_) {
            replay_start();
        }
        // begun_ tells an unfinished line from the empty piece after a line feed: "a\nb" counts as
        // two lines, "a\n" as one.
        if (!done() && begun_) {
            end_line();
        }
    }

    [[nodiscard]] const std::array<std::string, 3>& lines() const { return lines_; }

  private:
    // The first bytes are held until they are known to be, or not to be, a byte-order mark.
    bool take_at_start(char c) {
        start_.push_back(c);
        if (byte_order_mark.starts_with(start_)) {
            if (start_.size() == byte_order_mark.size()) {
                start_decided_ = true;
            }
            return true;
        }
        return replay_start();
    }

    bool replay_start() {
        // Set before the replay, because take() would otherwise hand each held byte back to
        // take_at_start() and recurse without end.
        start_decided_ = true;
        bool wanted = true;
        for (std::size_t i = 0; i < start_.size() && wanted; ++i) {
            wanted = take(start_[i]);
        }
        return wanted;
    }

    void end_line() {
        std::string& line = lines_[count_];
        // A carriage return at the end of a cut line is content, not half of a line end: with
        // `keep` 3, "ab\rX" stays "ab\r", while "ab\r\n" becomes "ab".
        if (!truncated_ && !line.empty() && line.back() == '\r') {
            line.pop_back();
        }
        ++count_;
        begun_ = false;
        truncated_ = false;
    }

    std::size_t keep_;
    std::array<std::string, 3> lines_;
    std::size_t count_ = 0;
    bool begun_ = false;
    bool truncated_ = false;
    std::string start_;
    bool start_decided_ = false;
};

std::string system_reason(int error) {
    return std::generic_category().message(error);
}

std::string missing_lines(std::size_t count) {
    if (count == 0) {
        return "empty";
    }
    return "only " + std::to_string(count) + (count == 1 ? " line" : " lines");
}

}  // namespace

problem_file_lines read_problem_file_lines(const std::filesystem::path& path, std::size_t keep) {
    const file_descriptor file(open_for_reading(path));
    if (file.get() < 0) {
        return {std::nullopt, system_reason(errno)};
    }
    line_collector collector(keep);
    std::array<char, 4096> chunk{};
    std::size_t total = 0;
    bool wanted = true;
    while (wanted && total < problem_file_read_limit) {
        // The last request shrinks to what the limit leaves, so total can reach the limit but not
        // pass it.
        const std::size_t request = std::min(chunk.size(), problem_file_read_limit - total);
        const ssize_t received = read_waiting(file.get(), chunk.data(), request);
        if (received < 0 && errno == EINTR) {
            continue;
        }
        if (received < 0) {
            return {std::nullopt, system_reason(errno)};
        }
        if (received == 0) {
            break;
        }
        total += static_cast<std::size_t>(received);
        for (ssize_t i = 0; i < received && wanted; ++i) {
            wanted = collector.take(chunk[static_cast<std::size_t>(i)]);
        }
    }
    // Still wanting bytes here means that the limit ended the loop, not the third line.
    if (wanted && total >= problem_file_read_limit) {
        return {std::nullopt, "no three lines in the first " +
                                  std::to_string(problem_file_read_limit >> 20U) + " MiB"};
    }
    // A file holding just the byte-order mark ends as "empty"; one holding just the mark's first
    // two bytes ends as "only 1 line", because they are replayed as text.
    collector.end_of_input();
    if (!collector.done()) {
        return {std::nullopt, missing_lines(collector.count())};
    }
    return {collector.lines(), {}};
}

}  // namespace lumora
