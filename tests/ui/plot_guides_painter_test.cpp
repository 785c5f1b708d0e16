/*
 * Checks that draw_plot_guides paints axes, colour legend and comparison key around a picture
 * without touching it. Qt Test runs the data slot first, then the test slot once for each row. A
 * run builds a plot_guides from its row, paints it on an image of one marker colour and scans the
 * pixels: whatever differs from the marker counts as ink. Where that ink lies, and which colours
 * it has, is then compared with the plot rectangle, the reported extent, the legend's levels and
 * the key's entries.
 */
#include <QFontMetrics>
#include <QImage>
#include <QPainter>
#include <QTest>
#include <cmath>
#include <limits>

#include "presentation/colour_legend.h"
#include "presentation/plot_composition.h"
#include "ui/plot_guides_painter.h"
#include "ui_test_support.h"

namespace lumora {

class plot_guides_painter_test : public QObject {
    Q_OBJECT

  private slots:
    void draws_around_the_picture_only_data();
    void draws_around_the_picture_only();
};

namespace {

// Marks unpainted pixels. Ink of exactly this colour would go unseen, so it must differ from the
// colours the guides use.
const QRgb outside = qRgb(1, 2, 3);

}  // namespace

void plot_guides_painter_test::draws_around_the_picture_only_data() {
    QTest::addColumn<double>("first");
    QTest::addColumn<double>("last");
    QTest::addColumn<bool>("with_legend");
    QTest::addColumn<double>("largest");
    QTest::addColumn<double>("smallest");
    QTest::addColumn<int>("non_finite");
    QTest::addColumn<bool>("keyed");
    const double nan = std::numeric_limits<double>::quiet_NaN();
    QTest::newRow("both signs") << -2.0 << 2.0 << true << 8.0 << -4.0 << 0 << false;
    QTest::newRow("reversed corners, above 0 only")
        << 5.0 << -3.0 << true << 8.0 << 2.0 << 0 << false;
    QTest::newRow("long labels, black for 0 and for values not finite")
        << 1234567.0 << 1234568.0 << true << 0.0 << -2.5e-7 << 3 << false;
    // 250000 is 500 * 500, as many values as the plot has pixels, so this row stands for a picture
    // without one finite value.
    QTest::newRow("no range") << 0.0 << 1.0 << true << nan << nan << 250000 << false;
    QTest::newRow("no legend") << -1.0 << 1.0 << false << 0.0 << 0.0 << 0 << false;
    QTest::newRow("a comparison's key below the legend")
        << -2.0 << 2.0 << true << 8.0 << -4.0 << 0 << true;
    QTest::newRow("a comparison's key without a legend")
        << -1.0 << 1.0 << false << 0.0 << 0.0 << 0 << true;
}

// The axes and the legend stand left of and below the picture, never on it nor right of its
// last column below it (where the run details stand), and inside the extent they report. Every
// level's colour shows in the bar; ticks stand on the pixels of their values.
void plot_guides_painter_test::draws_around_the_picture_only() {
    QFETCH(double, first);
    QFETCH(double, last);
    QFETCH(bool, with_legend);
    QFETCH(double, largest);
    QFETCH(double, smallest);
    QFETCH(int, non_finite);
    QFETCH(bool, keyed);
    // The plot covers columns 120 to 619 and rows 0 to 499. The axis below starts at row 520,
    // which leaves 20 rows free under the picture.
    plot_guides guides{.plot = QRect(120, 0, 500, 500),
                       .across = {first, last, "x_1"},
                       .upward = {first, last, "x_2"},
                       .below = 520,
                       .legend = std::nullopt,
                       .key = {}};
    if (keyed) {
        // The first path's black, then blue, magenta and white.
        for (std::size_t k = 0; k < 4; ++k) {
            guides.key.push_back({compared_path_colour(k),
                                  "method " + std::to_string(k) + ": 1.25, 1,000 evaluations"});
        }
    }
    if (with_legend) {
        guides.legend =
            legend_of(colour_scale(largest, smallest), static_cast<unsigned>(non_finite));
    }
    QImage image(800, 1400, QImage::Format_RGB32);
    image.fill(outside);
    QRect extent;
    {
        // The painter's scope ends before the pixels are read. The extent is measured with the
        // painter's own font, since other metrics would give label sizes that don't match the
        // drawn ones.
        QPainter painter(&image);
        draw_plot_guides(painter, guides);
        extent = plot_guides_extent(QFontMetrics(painter.font()), guides);
    }
    // Ink beyond the image would be clipped and missed by the scan below, so the extent has to fit
    // first.
    QVERIFY(QRect(0, 0, 800, 1400).contains(extent));
    const QRect& plot = guides.plot;
    int left_ink = 0;
    int below_ink = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (image.pixel(x, y) == outside) {
                continue;
            }
            QVERIFY2(!plot.contains(x, y), qPrintable(QString("%1, %2").arg(x).arg(y)));
            QVERIFY2(extent.contains(x, y), qPrintable(QString("%1, %2").arg(x).arg(y)));
            // QRect's bottom() and right() are the last row and column inside, here 499 and 619.
            QVERIFY2(y <= plot.bottom() || x <= plot.right(),
                     qPrintable(QString("%1, %2").arg(x).arg(y)));
            left_ink += x < plot.left() ? 1 : 0;
            below_ink += y >= guides.below ? 1 : 0;
        }
    }
    // Without these counts, a painter that draws nothing would pass the scan.
    QVERIFY(left_ink > 0);
    QVERIFY(below_ink > 0);
    // Exact comparison works because the values come unchanged from the rows. With 500 pixels
    // across -2 to 2, 0 falls at (0 + 2) / 4 * 500 = 250.
    if (first == -2.0 && last == 2.0) {
        // 0 lies in the middle: its ticks at column 250 and row 250 of the picture.
        QCOMPARE(image.pixel(plot.left() + 250, guides.below + 2), qRgb(0, 0, 0));
        QCOMPARE(image.pixel(plot.left() - 3, plot.top() + 250), qRgb(0, 0, 0));
    }
    if (guides.legend) {
        for (const legend_level& level : guides.legend->levels) {
            bool shown = false;
            for (int y = guides.below; y < image.height() && !shown; ++y) {
                for (int x = 0; x < plot.right() && !shown; ++x) {
                    // Going through QColor makes the colour opaque, as pixel() returns it for an
                    // RGB32 image.
                    shown = image.pixel(x, y) == QColor::fromRgb(level.colour).rgb();
                }
            }
            QVERIFY(shown);
        }
    }
    // Each entry's colour stands below the axis, left of the picture's right edge.
    for (const run_key_entry& entry : guides.key) {
        bool shown = false;
        // The search starts one row under the axis's first row, at 521.
        for (int y = guides.below + 1; y < image.height() && !shown; ++y) {
            for (int x = plot.left(); x < plot.right() && !shown; ++x) {
                shown = image.pixel(x, y) == QColor::fromRgb(entry.colour).rgb();
            }
        }
        QVERIFY(shown);
    }
}

}  // namespace lumora

// The class with Q_OBJECT is defined in a .cpp file, so its moc output has to be included here,
// after the definition.
LUMORA_QTEST_MAIN(lumora::plot_guides_painter_test)
#include "plot_guides_painter_test.moc"
