/*
 * Builds one picture by two routes and counts the pixels that differ. One route commits the
 * settings to a document, runs it and paints the colour map from the first run's problem; the
 * other hands the same settings to study_picture with an empty list of runs.
 */
#include "presentation/study_picture.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "presentation/colour_map.h"
#include "presentation/plot_mapping.h"
#include "problem/clumora_doc.h"
#include "problem/examples.h"

namespace lumora {
namespace {

// The study picture lies over the colour map of the problem its runs solve: without a run to
// mark, it is that map pixel for pixel, whatever the function box holds.
TEST(StudyPicture, WithoutRunsItIsTheColourMapOfTheResultOfTheSameProblem) {
    const example_problem& example = *find_example("himmelblau");
    struct Case {
        const char* label;
        std::int32_t function_index;
        std::string function_text;
        point_texts texts;
    };
    // The index -1 goes with a function given as text, while 2 picks a built-in one although the
    // text is filled in too.
    const Case cases[] = {
        {"a formula", -1, "(1-x)^2+100*(y-x^2)^2", {"-2 -1", "2 3", "0 0"}},
        {"a gallery example", -1, example.formula, example.texts},
        {"a built-in function", 2, "x_1*exp(-|x|^2)+sin(10*|x|^2)", {"-2 -2", "2 2", "-1 -1"}},
    };
    for (const Case& c : cases) {
        ClumoraDoc doc;
        doc.settings.function_index = c.function_index;
        doc.settings.extremum_kind = 1;
        doc.settings.commit_settings(c.texts.first_corner, c.texts.second_corner, c.texts.initial,
                                     c.function_text);
        // The run has to come before the map is painted, because the problem is read from the
        // first run.
        doc.run_committed_settings();
        raster_surface map(view_plot_area.right, view_plot_area.bottom);
        colour_cache cache;
        paint_colour_map(map, cache, view_plot_area, doc.first_run()->problem);

        const raster_surface picture =
            study_picture(doc.settings, {}, study_summary{}, study_method::cauchy);
        // Both pictures are read below with the same indices, so their sizes must agree first.
        ASSERT_EQ(picture.width(), map.width()) << c.label;
        ASSERT_EQ(picture.height(), map.height()) << c.label;
        // Counting gives one failure with a total instead of one for each pixel.
        std::int64_t differing = 0;
        for (std::int32_t r = 0; r < map.height(); ++r) {
            for (std::int32_t i = 0; i < map.width(); ++i) {
                differing += picture.pixel_at(i, r) != map.pixel_at(i, r) ? 1 : 0;
            }
        }
        EXPECT_EQ(differing, 0) << c.label;
    }
}

}  // namespace
}  // namespace lumora
