// Reading any text as a parameter field gives a number that is never NaN, and what the field
// then shows reads back; the property exchange over three texts stops at a valid field.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "problem/parameter_field.h"
#include "problem/property_exchange.h"

namespace {

void check(bool condition) {
    if (!condition) {
        std::abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    if (const std::optional<double> value = lumora::read_parameter_field(text)) {
        check(!std::isnan(*value));
        const std::optional<double> shown =
            lumora::read_parameter_field(lumora::format_parameter_field(*value));
        check(shown.has_value());
    }

    // The same bytes as three fields, split at their first two '|' characters.
    lumora::property_field_texts texts;
    std::size_t begin = 0;
    for (std::size_t i = 0; i < texts.size(); ++i) {
        const std::size_t end =
            i + 1 < texts.size() ? std::min(text.find('|', begin), text.size()) : text.size();
        texts[i] = std::string(text.substr(begin, end - begin));
        begin = std::min(end + 1, text.size());
    }
    lumora::random_properties properties;
    if (const auto failure = lumora::exchange_from_fields(properties, texts)) {
        check(failure->field < texts.size() && !failure->message.empty());
    } else {
        check(properties.mixture >= 0.0 && properties.mixture <= 1.0);
    }
    return 0;
}
