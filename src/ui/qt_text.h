#pragma once

#include <string_view>

#include <QString>

namespace lumora {

// The platform-free code keeps its texts in UTF-8; this converts a view of such a text to Qt's
// strings. QString::fromStdString, which the widgets use for whole std::strings, reads UTF-8 as
// well, so both give the same text.
inline QString to_qstring(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

}  // namespace lumora
