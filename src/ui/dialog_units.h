#pragma once

#include <cstdint>

#include <QRect>

class QFont;
class QWidget;

namespace lumora {

// Dialog layouts are given in dialog units, which follow the dialog font: a horizontal unit is a
// quarter of the font's average character width, a vertical unit an eighth of its height.
struct dialog_base_units {
    int horizontal = 0;  // average character width in pixels
    int vertical = 0;    // character height in pixels
};

// A control's position and size in dialog units.
struct dialog_rect {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
};

// number * numerator / denominator rounded to the nearest integer, halves away from zero, with
// the product formed in 64 bits. denominator must not be 0.
int mul_div(int number, int numerator, int denominator);

// The average character width of a font whose 52 letters "A".."Z", "a".."z" set side by side
// measure alphabet_width pixels: alphabet_width / 52, rounded.
int average_character_width(int alphabet_width);

// Pixels of a horizontal or vertical length or position given in dialog units.
int horizontal_pixels(int dialog_units, const dialog_base_units& base);
int vertical_pixels(int dialog_units, const dialog_base_units& base);

// The pixel rectangle of a rectangle given in dialog units.
QRect to_pixels(const dialog_rect& rect, const dialog_base_units& base);

// The base units of a font, measured with its metrics.
dialog_base_units base_units_of(const QFont& font);

// Places widget at rect, converted with the base units of its parent dialog's font.
void place_in_dialog_units(QWidget& widget, const dialog_rect& rect, const dialog_base_units& base);

}  // namespace lumora
