/*
 * Hands what the view shows to the clipboard or to a file the person picks. The save functions
 * follow one path: return at once if there is nothing to save, ask for a name, write the file, and
 * show a warning box when that fails. Plot and chart share one dialog helper, which also settles
 * the format. The figure has a dialog of its own, since it can be SVG too and is written by the
 * view itself. Nothing is kept here between calls; each picture is read afresh from the view.
 */
#include "ui/view_exports.h"

#include <QClipboard>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <filesystem>
#include <optional>
#include <string>

#include "presentation/png_export.h"
#include "presentation/raster_surface.h"
#include "ui/clumora_view.h"
#include "ui/message_box_sink.h"
#include "ui/picture_file.h"

namespace lumora {

namespace {

// The surface's pixels as an image of their own.
QImage to_image(const raster_surface& surface) {
    // This QImage constructor only wraps the surface's memory. The copy() gives the image its own
    // pixels, so it can outlive the surface, as on the clipboard. The row length is passed
    // explicitly so that QImage does not have to assume one.
    return QImage(reinterpret_cast<const uchar*>(surface.data()), surface.width(), surface.height(),
                  static_cast<qsizetype>(surface.bytes_per_line()), QImage::Format_RGB32)
        .copy();
}

// Asks where a picture goes, proposing the name given: the file and its format, or nothing
// when the dialog was cancelled or the extension was refused (with a message).
std::optional<picture_target> choose_picture_file(QWidget* parent, const char* proposed) {
    const QString chosen = QFileDialog::getSaveFileName(parent, {}, QString::fromLatin1(proposed),
                                                        picture_file_filter());
    if (chosen.isEmpty()) {
        return std::nullopt;
    }
    picture_target target = picture_target_of(chosen);
    // Callers dereference the format without a check of their own, so a target without one must
    // not leave this function.
    if (!target.format) {
        show_warning_box(parent, unsupported_picture_message(chosen).toStdString());
        return std::nullopt;
    }
    return target;
}

void warn_cannot_save(QWidget* parent, const QString& path) {
    show_warning_box(parent, QStringLiteral("Cannot save the file %1.")
                                 .arg(QDir::toNativeSeparators(path))
                                 .toStdString());
}

}  // namespace

void copy_picture_to_clipboard(ClumoraView& view) {
    // Without a plot the clipboard keeps what it held.
    if (const std::optional<raster_surface> plot = view.result_plot()) {
        QGuiApplication::clipboard()->setImage(to_image(*plot));
    }
}

void save_picture_to_file(ClumoraView& view) {
    // Checked before the dialog, so nobody is asked for a name when there is nothing to write.
    if (!view.result_plot()) {
        return;
    }
    const std::optional<picture_target> target = choose_picture_file(&view, "plot.png");
    if (!target) {
        return;
    }
    // Taken again after the dialog, so the file shows the result of this moment.
    const std::optional<raster_surface> plot = view.result_plot();
    // PNG goes through the program's own encoder, which writes the bytes lumora-cli writes.
    const bool saved =
        plot && (*target->format == picture_format::png
                     ? write_png(std::filesystem::path(target->path.toStdU16String()), *plot)
                     : to_image(*plot).save(target->path, image_writer_format(*target->format)));
    // A plot that went away while the dialog was open also ends here: the && stops before *plot is
    // read, and the person sees the same message as for a failed write.
    if (!saved) {
        warn_cannot_save(&view, target->path);
    }
}

void save_figure_to_file(ClumoraView& view) {
    if (view.figure_image().isNull()) {
        return;
    }
    const QString chosen =
        QFileDialog::getSaveFileName(&view, {}, QStringLiteral("figure.png"),
                                     QStringLiteral("PNG picture (*.png);;SVG drawing (*.svg)"));
    if (chosen.isEmpty()) {
        return;
    }
    QString path = chosen;
    // Only the text after the last dot counts, in lower case: "a.b.SVG" gives "svg", and "figure"
    // gives an empty suffix.
    const QString suffix = QFileInfo(chosen).suffix().toLower();
    if (suffix.isEmpty()) {
        path += QStringLiteral(".png");
    } else if (suffix != QStringLiteral("png") && suffix != QStringLiteral("svg")) {
        show_warning_box(&view, QStringLiteral("Cannot save the figure as %1: choose a name "
                                               "ending in .png or .svg.")
                                    .arg(QDir::toNativeSeparators(chosen))
                                    .toStdString());
        return;
    }
    // The suffix is that of the name as chosen, so where ".png" was added it is still empty and
    // the flag is false, which means PNG.
    const bool saved = view.write_figure(path, suffix == QStringLiteral("svg"));
    if (!saved) {
        warn_cannot_save(&view, path);
    }
}

void copy_chart_to_clipboard(ClumoraView& view) {
    if (const QImage image = view.chart_image(); !image.isNull()) {
        QGuiApplication::clipboard()->setImage(image);
    }
}

void save_chart_to_file(ClumoraView& view) {
    if (view.chart_image().isNull()) {
        return;
    }
    const std::optional<picture_target> target = choose_picture_file(&view, "chart.png");
    if (!target) {
        return;
    }
    const QImage image = view.chart_image();
    // The null test comes first, so a chart that vanished during the dialog is reported as a
    // failed save and no write is tried.
    if (image.isNull() || !image.save(target->path, image_writer_format(*target->format))) {
        warn_cannot_save(&view, target->path);
    }
}

void copy_results_to_clipboard(ClumoraView& view) {
    if (const std::optional<std::string> text = view.results_text()) {
        QGuiApplication::clipboard()->setText(QString::fromStdString(*text));
    }
}

}  // namespace lumora
