/*
 * Words the reference value and picks the method colours that the runtime curve charts share.
 */
#include "presentation/curve_chart_parts.h"

#include <locale>
#include <sstream>

#include "presentation/plot_composition.h"

namespace lumora::curve_chart_parts {

std::string reference_text(const runtime_curves& curves) {
    std::string text = "against ";
    switch (curves.source) {
        case target_source::known_minimum:
            text += "the known minimum ";
            break;
        case target_source::target:
            text += "the target ";
            break;
        case target_source::study_best:
            text += "the study's best ";
            break;
    }
    std::ostringstream value;
    // Keeps the decimal point and omits digit grouping whatever the global locale; the stream's
    // default precision shows 0.12345678 as 0.123457.
    value.imbue(std::locale::classic());
    value << curves.f_opt;
    return text + value.str();
}

rgb32 method_colour(std::size_t k) {
    // Only white is replaced; other colours match the compared paths.
    const rgb32 colour = compared_path_colour(k);
    return colour == white_rgb32 ? make_rgb32(150, 150, 150) : colour;
}

}  // namespace lumora::curve_chart_parts
