/*
 * Checks that the picture of a result is chosen by the number of variables, and that nothing is
 * painted before a run. Documents are run from settings given as text, painted through
 * paint_result_picture, and the image is compared pixel for pixel with the one the function for
 * that kind of picture makes directly. The frame's names and corners are checked beside the image,
 * since they tell what the axes stand for.
 */
#include "presentation/result_picture.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "presentation/function_graph.h"
#include "problem/clumora_doc.h"

namespace lumora {
namespace {

// A document after the default method's run of the formula over the rectangle, from initial.
ClumoraDoc run_document(const char* first, const char* second, const char* initial,
                        const char* formula) {
    // The settings have to be committed before the run, which works from the committed ones. The
    // number of entries in the corners sets the number of variables and so the kind of picture.
    ClumoraDoc doc;
    doc.settings.commit_settings(first, second, initial, formula);
    doc.run_committed_settings();
    return doc;
}

// Sizes are compared first, so that pixel_at is not asked for a pixel outside the smaller surface.
// Two surfaces without pixels count as equal.
bool same_pixels(const raster_surface& a, const raster_surface& b) {
    if (a.width() != b.width() || a.height() != b.height()) {
        return false;
    }
    for (std::int32_t r = 0; r < a.height(); ++r) {
        for (std::int32_t i = 0; i < a.width(); ++i) {
            if (a.pixel_at(i, r) != b.pixel_at(i, r)) {
                return false;
            }
        }
    }
    return true;
}

TEST(PaintResultPicture, NothingBeforeARun) {
    const ClumoraDoc doc;
    kept_pictures kept;
    EXPECT_FALSE(paint_result_picture(doc, kept, view_plot_area).has_value());
}

TEST(PaintResultPicture, TheMapForTwoVariablesTheGraphForOneTheSliceForMore) {
    {
        const ClumoraDoc doc = run_document("-2 -2", "2 2", "-1 -1", "sum(x*x)");
        kept_pictures kept;
        const auto picture = paint_result_picture(doc, kept, view_plot_area, {1, 0});
        ASSERT_TRUE(picture.has_value());
        EXPECT_EQ(picture->kind, picture_kind::map);
        // A cache of its own makes the expected map independent of what the call under test kept.
        kept_colour_map map;
        // The axes do not change the map of two variables.
        EXPECT_TRUE(same_pixels(picture->image, *paint_plot(doc, map, view_plot_area)));
        EXPECT_EQ(picture->frame.across_name, "x_1");
        EXPECT_EQ(picture->frame.corners[1], (RealVector{2, 2}));
    }
    {
        const ClumoraDoc doc = run_document("-2", "2", "-1", "x^2");
        kept_pictures kept;
        const auto picture = paint_result_picture(doc, kept, view_plot_area);
        ASSERT_TRUE(picture.has_value());
        EXPECT_EQ(picture->kind, picture_kind::graph);
        const graph_picture graph = compose_graph(view_plot_area, *doc.first_run());
        EXPECT_TRUE(same_pixels(picture->image, graph.image));
        EXPECT_EQ(picture->frame.corners, graph.frame.corners);
        EXPECT_EQ(picture->frame.up_name, "f(x_1)");
    }
    {
        const ClumoraDoc doc = run_document("-2 -2 -2", "2 2 2", "-1 -1 -1", "x_1*x_2*x_3");
        // Axes count from 0, so three variables allow 0 to 2. {2, 1} is kept in the order asked,
        // with the third variable across and the second up. {0, 3} reaches past the last variable
        // and {1, 1} names one twice, so both fall back to {0, 1}.
        const struct {
            slice_axes asked;
            slice_axes shown;
        } cases[] = {
            {{0, 2}, {0, 2}},
            {{2, 1}, {2, 1}},
            // Axes that do not fit the problem show the first slice.
            {{0, 3}, {0, 1}},
            {{1, 1}, {0, 1}},
        };
        for (const auto& c : cases) {
            // New for each case, so that a slice kept for the axes of an earlier case cannot be
            // handed back for this one.
            kept_pictures kept;
            const auto picture = paint_result_picture(doc, kept, view_plot_area, c.asked);
            ASSERT_TRUE(picture.has_value());
            EXPECT_EQ(picture->kind, picture_kind::slice);
            colour_cache cache;
            EXPECT_TRUE(same_pixels(
                picture->image, compose_slice(view_plot_area, cache, *doc.first_run(), c.shown)));
            EXPECT_EQ(picture->frame.across_name, coordinate_name(c.shown.first));
            EXPECT_EQ(picture->frame.up_name, coordinate_name(c.shown.second));
        }
    }
}

// 3 is the first number shown as a slice; 7 stands for the larger ones.
TEST(PictureKindFor, ByTheNumberOfVariables) {
    EXPECT_EQ(picture_kind_for(1), picture_kind::graph);
    EXPECT_EQ(picture_kind_for(2), picture_kind::map);
    EXPECT_EQ(picture_kind_for(3), picture_kind::slice);
    EXPECT_EQ(picture_kind_for(7), picture_kind::slice);
}

}  // namespace
}  // namespace lumora
