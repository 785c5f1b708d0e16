/*
 * Decides from a chosen file name which format a picture is written in and under what path, and
 * supplies the dialog filter, refusal message and writer name that go with it. The extensions are
 * listed separately in the table, the filter and the message, so a new one belongs in all three.
 */
#include "ui/picture_file.h"

#include <QDir>
#include <QFileInfo>
#include <array>
#include <utility>

namespace lumora {

picture_target picture_target_of(const QString& chosen) {
    const QFileInfo file(chosen);
    // Only what follows the last dot counts: "run.v2.PNG" gives "png".
    const QString suffix = file.suffix().toLower();
    // "name." has an empty suffix too: the dot alone asks for no format, so ".png" follows it.
    if (suffix.isEmpty()) {
        QString path = chosen;
        // Both "plot" and "plot." become "plot.png", without a doubled dot.
        if (!path.endsWith(QLatin1Char('.'))) {
            path += QLatin1Char('.');
        }
        return {path + QStringLiteral("png"), picture_format::png};
    }
    static const std::array<std::pair<QLatin1String, picture_format>, 4> known = {{
        {QLatin1String("png"), picture_format::png},
        {QLatin1String("jpg"), picture_format::jpeg},
        {QLatin1String("jpeg"), picture_format::jpeg},
        {QLatin1String("bmp"), picture_format::bmp},
    }};
    for (const auto& [extension, format] : known) {
        if (suffix == extension) {
            return {chosen, format};
        }
    }
    // "plot.gif" ends here: its path is kept, with no format.
    return {chosen, std::nullopt};
}

QString picture_file_filter() {
    return QStringLiteral("Pictures (*.png *.jpg *.jpeg *.bmp)");
}

QString unsupported_picture_message(const QString& path) {
    return QStringLiteral(
               "Cannot save a picture as %1: the name must end in .png, .jpg, .jpeg "
               "or .bmp.")
        .arg(QDir::toNativeSeparators(path));
}

const char* image_writer_format(picture_format format) {
    switch (format) {
        case picture_format::jpeg:
            return "JPEG";
        case picture_format::bmp:
            return "BMP";
        // PNG leaves the switch for the final return, so every path returns a name.
        case picture_format::png:
            break;
    }
    return "PNG";
}

}  // namespace lumora
