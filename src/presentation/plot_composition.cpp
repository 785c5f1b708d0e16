/*
 * Composes the plot in layers, each drawn over the ones before it: colour map, contour lines,
 * known minima, path, then the compared runs. For a document, paint_plot takes the cache from
 * kept_colour_map, which empties it when its key changes, and compose_plot refills an empty one. A
 * replay step becomes an element count in one helper, so each run's path and end ring stop at the
 * same element.
 */
#include "presentation/plot_composition.h"

#include <array>
#include <memory>

#include "presentation/contour_lines.h"
#include "presentation/known_minima_marks.h"
#include "presentation/path_composer.h"
#include "presentation/step_overlay.h"
#include "problem/clumora_doc.h"
#include "support/checked_conversion.h"

namespace lumora {
namespace {

// The elements of run's path up to step, all of them without one.
std::size_t elements_up_to(const optimization_run& run, std::optional<std::size_t> step) {
    const std::size_t size = run.approximations().size();
    // Steps count from 0, so step 4 of 10 elements gives 5, while step 10 or more gives all 10.
    // Comparing before adding one keeps the largest step from wrapping to 0, and an empty path
    // gives 0.
    return step && *step < size ? *step + 1 : size;
}

void draw_path(raster_surface& surface, const optimization_run& optimizer, const plot_area& area,
               const std::array<RealVector, 2>& shown, std::optional<std::size_t> step) {
    path_composer composer(area, shown);
    const std::size_t count = elements_up_to(optimizer, step);
    composer.draw_up_to(surface, optimizer.approximations(), count);
    // An empty path has count 0, and count - 1 would wrap round to a huge index.
    if (step && count > 0) {
        draw_step_overlay(surface, optimizer.recorded_steps, count - 1,
                          optimizer.approximations()[count - 1], area, shown);
    }
}

}  // namespace

void draw_approximations(raster_surface& surface, const optimization_run& optimizer,
                         const plot_area& area) {
    // The path maps through the problem's own rectangle here, whatever view a plot may show.
    path_composer composer(area, optimizer.problem.rectangle);
    composer.draw_up_to(surface, optimizer.approximations(), optimizer.approximations().size());
}

raster_surface compose_plot(const plot_area& area, colour_cache& cache,
                            const optimization_run& optimizer, const plot_options& options) {
    raster_surface surface(clamp_to_int32(area.width()), clamp_to_int32(area.height()));
    const std::array<RealVector, 2>& shown = options.shown(optimizer.problem.rectangle);
    // Only emptiness is tested: a filled cache is painted as it stands, so the caller must clear
    // it when the rectangle or scaling changes, as for_revision does.
    if (cache.empty()) {
        cache.fill(area, *optimizer.problem.objective, shown, map_thread_count(area),
                   options.scaling);
    }
    cache.paint(surface);
    if (options.contours) {
        draw_contour_lines(surface, cache);
    }
    draw_known_minima(surface, optimizer, area, shown);
    draw_path(surface, optimizer, area, shown, options.step);
    return surface;
}

namespace {

// Colour and name share a row, so the key cannot name a different colour from the one drawn.
struct named_colour {
    rgb32 colour;
    std::string_view name;
};

// Colours that stand out against the colour map's bands and from one another.
constexpr std::array<named_colour, 7> compared_colours = {{
    {black_rgb32, "black"},
    {make_rgb32(0, 0, 255), "blue"},
    {make_rgb32(255, 0, 255), "magenta"},
    {white_rgb32, "white"},
    {make_rgb32(0, 255, 255), "cyan"},
    {make_rgb32(255, 128, 0), "orange"},
    {make_rgb32(128, 64, 0), "brown"},
}};

// The ring around a compared run's end: as large as the path ends' marks.
constexpr std::int32_t end_ring_radius = 6;

void ring_end(raster_surface& surface, const optimization_run& run, const plot_area& area,
              const std::array<RealVector, 2>& shown, rgb32 colour,
              std::optional<std::size_t> step) {
    // With at least one element, elements_up_to returns 1 or more, so the index below cannot wrap.
    // The mapping needs two coordinates.
    if (run.approximations().empty() || run.approximations().dimension() < 2) {
        return;
    }
    const pixel end =
        point_to_pixel(area, run.approximations()[elements_up_to(run, step) - 1], shown);
    // Neighbouring radii, 6 and 7, make the ring thicker than a single one.
    surface.draw_ring(end.column, end.row, end_ring_radius, colour);
    surface.draw_ring(end.column, end.row, end_ring_radius + 1, colour);
}

}  // namespace

rgb32 compared_path_colour(std::size_t k) {
    // The remainder keeps every k in the table: 7 is black again, 8 blue.
    return compared_colours[k % compared_colours.size()].colour;
}

std::string_view compared_path_colour_name(std::size_t k) {
    return compared_colours[k % compared_colours.size()].name;
}

void draw_compared_paths(raster_surface& surface, const optimization_run& first,
                         const std::vector<const optimization_run*>& further, const plot_area& area,
                         std::optional<std::size_t> step,
                         const std::optional<std::array<RealVector, 2>>& view) {
    // Every run maps through the rectangle the plot shows, as the first run's path does.
    for (std::size_t k = 0; k < further.size(); ++k) {
        const optimization_run& run = *further[k];
        // Without a view each run uses its own problem's rectangle, so the paths line up only
        // where the problems share one.
        const std::array<RealVector, 2>& shown = view ? *view : run.problem.rectangle;
        // Index 0 belongs to the first run, so further[0] is blue and further[6], at index 7,
        // comes round to black.
        const rgb32 colour = compared_path_colour(k + 1);
        path_composer composer(area, shown, colour);
        composer.draw_up_to(surface, run.approximations(), elements_up_to(run, step));
        ring_end(surface, run, area, shown, colour, step);
    }
    // Drawn after the loop so that no further path covers the first run's ring; with nothing to
    // compare, no ring is added.
    if (!further.empty()) {
        ring_end(surface, first, area, view ? *view : first.problem.rectangle,
                 compared_path_colour(0), step);
    }
}

colour_cache& kept_colour_map::for_revision(std::uint64_t map_revision, colour_scaling scaling,
                                            const std::optional<std::array<RealVector, 2>>& view) {
    // revision_ holds nothing at first, which differs from any number, so the first call always
    // takes this branch and records its key.
    if (revision_ != map_revision || scaling_ != scaling || view_ != view) {
        cache_.clear();
        revision_ = map_revision;
        scaling_ = scaling;
        view_ = view;
    }
    return cache_;
}

std::optional<raster_surface> paint_plot(const ClumoraDoc& doc, kept_colour_map& map,
                                         const plot_area& area, const plot_options& options) {
    if (doc.two_dimensional == 0 || !doc.first_run()) {
        return std::nullopt;
    }
    // The scaling and view in the key are the ones compose_plot fills with, so the recorded key
    // describes the cache's content.
    raster_surface plot = compose_plot(
        area, map.for_revision(doc.settings.map_revision, options.scaling, options.view),
        *doc.first_run(), options);
    if (!doc.compared_runs().empty()) {
        std::vector<const optimization_run*> further;
        further.reserve(doc.compared_runs().size());
        // The loop variable must stay a reference: the address of a copy would dangle after each
        // turn.
        for (const optimization_run& run : doc.compared_runs()) {
            further.push_back(&run);
        }
        draw_compared_paths(plot, *doc.first_run(), further, area, options.step, options.view);
    }
    return plot;
}

}  // namespace lumora
