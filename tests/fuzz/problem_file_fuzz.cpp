// Loading any bytes as a problem file and committing what it gave never fails an invariant:
// either three texts of at most 249 bytes or the message, and after the commit three points of
// one length, at least 1.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "problem/function_method.h"

namespace {

class counting_sink final : public lumora::message_sink {
  public:
    void show_message(std::string_view /*text*/) override { ++count; }
    int count = 0;
};

const std::filesystem::path& problem_path() {
    static const std::filesystem::path path =
        std::filesystem::temp_directory_path() /
        ("lumora-problem-file-fuzz-" + std::to_string(getpid()) + ".txt");
    return path;
}

void check(bool condition) {
    if (!condition) {
        std::abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    {
        std::ofstream file(problem_path(), std::ios::binary | std::ios::trunc);
        file.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    lumora::Function_Method settings;
    counting_sink sink;
    const std::optional<lumora::point_texts> texts =
        settings.load_problem_file(problem_path(), sink);
    std::filesystem::remove(problem_path());

    if (texts) {
        check(sink.count == 0);
        check(texts->first_corner.size() <= lumora::field_text_limit &&
              texts->second_corner.size() <= lumora::field_text_limit &&
              texts->initial.size() <= lumora::field_text_limit);
        settings.on_point_text_changed();
        settings.commit_settings(texts->first_corner, texts->second_corner, texts->initial,
                                 "sum(x*x)");
        const std::size_t n = settings.second_corner.size();
        check(n >= 1 && settings.first_corner.size() == n && settings.initial_point.size() == n);
    } else {
        check(sink.count == 1 && settings.file_path.empty());
    }
    return 0;
}
