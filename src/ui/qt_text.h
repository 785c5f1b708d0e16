#pragma once

#include <string_view>

#include <QString>

namespace lumora {

// The platform-free code keeps its texts in UTF-8; this is the one conversion to Qt's strings.
inline QString to_qstring(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

}  // namespace lumora
