#include "problem/problem_file.h"

#include <algorithm>
#include <fstream>

namespace lumora {

namespace {

// Collects the lines of a byte stream until three are complete.
class line_collector {
  public:
    explicit line_collector(std::size_t keep) : keep_(keep) {}

    [[nodiscard]] bool done() const { return count_ == lines_.size(); }

    // Takes one byte; returns false once nothing more is needed.
    bool take(char c) {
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
        if (!done() && begun_) {
            end_line();
        }
    }

    [[nodiscard]] const std::array<std::string, 3>& lines() const { return lines_; }

  private:
    void end_line() {
        std::string& line = lines_[count_];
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
};

}  // namespace

std::optional<std::array<std::string, 3>> read_problem_file_lines(const std::filesystem::path& path,
                                                                  std::size_t keep) {
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        return std::nullopt;
    }
    line_collector collector(keep);
    std::array<char, 4096> chunk{};
    std::size_t total = 0;
    bool wanted = true;
    while (wanted && total < problem_file_read_limit) {
        const std::size_t request = std::min(chunk.size(), problem_file_read_limit - total);
        file.read(chunk.data(), static_cast<std::streamsize>(request));
        const auto received = static_cast<std::size_t>(file.gcount());
        if (received == 0) {
            break;
        }
        total += received;
        for (std::size_t i = 0; i < received && wanted; ++i) {
            wanted = collector.take(chunk[i]);
        }
    }
    collector.end_of_input();
    if (!collector.done()) {
        return std::nullopt;
    }
    return collector.lines();
}

}  // namespace lumora
