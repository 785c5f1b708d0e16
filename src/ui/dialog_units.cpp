/*
 * Converts dialog units to pixels by measuring a font and scaling each coordinate and size through
 * mul_div, so all of them round alike.
 */
#include "ui/dialog_units.h"

#include <QFont>
#include <QFontMetrics>
#include <QString>
#include <QWidget>

namespace lumora {

int mul_div(int number, int numerator, int denominator) {
    std::int64_t product = std::int64_t{number} * numerator;
    std::int64_t divisor = denominator;
    // Moving the sign to the product lets the rounding below assume a positive divisor: 5 * 6 / 4
    // gives (30 + 2) / 4 = 8, and -5 gives -8. The quotient must fit an int.
    if (divisor < 0) {
        product = -product;
        divisor = -divisor;
    }
    // Halves round away from zero, on either side of it.
    const std::int64_t rounded =
        product >= 0 ? (product + divisor / 2) / divisor : -((-product + divisor / 2) / divisor);
    return static_cast<int>(rounded);
}

// Dividing by 26 gives twice the average; adding one before halving rounds it: 390 gives 15, then
// 8.
int average_character_width(int alphabet_width) {
    return (alphabet_width / 26 + 1) / 2;
}

int horizontal_pixels(int dialog_units, const dialog_base_units& base) {
    return mul_div(dialog_units, base.horizontal, 4);
}

int vertical_pixels(int dialog_units, const dialog_base_units& base) {
    return mul_div(dialog_units, base.vertical, 8);
}

// Position and size are rounded separately: with a horizontal base of 6, x = 1 and width = 1 give
// 2 pixels each, though 2 units give 3.
QRect to_pixels(const dialog_rect& rect, const dialog_base_units& base) {
    return {horizontal_pixels(rect.x, base), vertical_pixels(rect.y, base),
            horizontal_pixels(rect.width, base), vertical_pixels(rect.height, base)};
}

dialog_base_units base_units_of(const QFont& font) {
    const QFontMetrics metrics(font);
    const int alphabet_width = metrics.horizontalAdvance(
        QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"));
    return {average_character_width(alphabet_width), metrics.height()};
}

void place_in_dialog_units(QWidget& widget, const dialog_rect& rect,
                           const dialog_base_units& base) {
    widget.setGeometry(to_pixels(rect, base));
}

}  // namespace lumora
