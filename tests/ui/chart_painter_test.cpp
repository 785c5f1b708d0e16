/*
 * Draws convergence charts into an image filled with one colour and counts the pixels that
 * changed, inside and outside the area given to draw_convergence_chart. The data function crosses
 * six areas and step counts with both scales; the test builds a convergence_chart from computed
 * values, paints it and scans the image. A row passes when no pixel outside the area changed and
 * at least one inside did.
 */
#include <QImage>
#include <QPainter>
#include <QTest>
#include <cmath>
#include <limits>

#include "presentation/convergence_chart.h"
#include "ui/chart_painter.h"
#include "ui_test_support.h"

// Lets a chart_scale travel through a data column and QFETCH; the macro has to stand outside the
// namespace.
Q_DECLARE_METATYPE(lumora::chart_scale)

namespace lumora {

class chart_painter_test : public QObject {
    Q_OBJECT

  private slots:
    void draws_only_inside_its_area_data();
    void draws_only_inside_its_area();
};

namespace {

const QRgb outside = qRgb(1, 2, 3);

}  // namespace

void chart_painter_test::draws_only_inside_its_area_data() {
    QTest::addColumn<QRect>("area");
    QTest::addColumn<quint64>("steps");
    QTest::addColumn<bool>("maximize");
    QTest::addColumn<bool>("with_non_finite");
    QTest::addColumn<chart_scale>("scale");
    for (const chart_scale scale : {chart_scale::value, chart_scale::distance_to_best}) {
        const char* in = scale == chart_scale::value ? "value" : "distance";
        QTest::addRow("%s, right of the plot", in)
            << QRect(500, 160, 400, 340) << quint64{12} << true << false << scale;
        QTest::addRow("%s, the plot's place", in)
            << QRect(0, 0, 500, 500) << quint64{2} << false << false << scale;
        QTest::addRow("%s, longer than wide, with values not finite", in)
            << QRect(500, 160, 380, 340) << quint64{50000} << false << true << scale;
        QTest::addRow("%s, sampled", in)
            << QRect(500, 160, 380, 300) << quint64{3000000} << true << true << scale;
        QTest::addRow("%s, one step", in)
            << QRect(40, 30, 380, 300) << quint64{1} << true << false << scale;
        // 30 by 20 pixels leave no room for the labels, so texts drawn whole would show up as ink
        // outside.
        QTest::addRow("%s, smaller than its texts", in)
            << QRect(600, 400, 30, 20) << quint64{100} << true << true << scale;
    }
}

// Whatever the chart shows, the pixels around its area keep their colour, and inside it
// something is drawn.
void chart_painter_test::draws_only_inside_its_area() {
    QFETCH(QRect, area);
    QFETCH(quint64, steps);
    QFETCH(bool, maximize);
    QFETCH(bool, with_non_finite);
    QFETCH(chart_scale, scale);
    convergence_chart chart("x_0*exp(-|x|^2)+sin(10*|x|^2)", maximize);
    chart.extend(steps, [with_non_finite](std::uint64_t step) {
        // Steps 5, 102, 199 and so on give NaN, which spreads the values not finite along the run.
        if (with_non_finite && step % 97 == 5) {
            return std::numeric_limits<double>::quiet_NaN();
        }
        const auto x = static_cast<double>(step);
        // A decaying wave of both signs, at most 1000/(x+1) in size; the + 1 keeps the divisor
        // from zero at step 0.
        return std::sin(x / 7) * 1000 / (x + 1);
    });

    QImage image(1000, 600, QImage::Format_RGB32);
    image.fill(outside);
    {
        // The inner block ends the painter before the pixels are read.
        QPainter painter(&image);
        draw_convergence_chart(painter, area, chart, scale);
    }
    int ink_inside = 0;
    int ink_outside = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (image.pixel(x, y) != outside) {
                (area.contains(x, y) ? ink_inside : ink_outside) += 1;
            }
        }
    }
    QCOMPARE(ink_outside, 0);
    QVERIFY(ink_inside > 0);
}

}  // namespace lumora

LUMORA_QTEST_MAIN(lumora::chart_painter_test)
#include "chart_painter_test.moc"
