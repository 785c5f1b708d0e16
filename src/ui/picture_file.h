#pragma once

#include <QString>
#include <optional>

namespace lumora {

// The kinds of picture file the window writes.
enum class picture_format { png, jpeg, bmp };

// Where and how a picture goes for the file name a person chose: the name with ".png" added
// when it has no extension, and the format its extension asks for (".png", ".jpg", ".jpeg" or
// ".bmp" in any letter case); no format for any other extension.
struct picture_target {
    QString path;
    std::optional<picture_format> format;
};
picture_target picture_target_of(const QString& chosen);

// The file dialog's filter for the pictures picture_target_of accepts.
QString picture_file_filter();

// The message for a name whose extension asks for a format the window does not write.
QString unsupported_picture_message(const QString& path);

// The format's name for Qt's image writer: "PNG", "JPEG" or "BMP".
const char* image_writer_format(picture_format format);

}  // namespace lumora
