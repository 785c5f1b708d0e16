#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "numeric/real_vector.h"
#include "presentation/convergence_chart.h"
#include "presentation/finished_run.h"
#include "presentation/plot_composition.h"
#include "presentation/plot_mapping.h"
#include "presentation/raster_surface.h"
#include "presentation/results_report.h"
#include "ui/study_display.h"

class QColor;
class QFont;
class QFontMetrics;
class QImage;
class QPainter;

namespace lumora {

class ClumoraDoc;
class live_run;
class optimization;

// What the view draws, and the caches that make a repaint cheap: for a two-variable result the
// composed plot (colour map and path) with its two corner labels; for every result the results
// block, the run details and the convergence chart; a study's picture and table; a running
// run's plot and chart as its owner grows them; before the first result how to begin. The
// composed plot and the chart are kept between paints and made again only when the result or
// the map changes. Drawing reads the document and writes nothing to it; it rewrites
// "results.txt" on each paint of a result.
class view_drawing {
  public:
    explicit view_drawing(const ClumoraDoc& doc);

    // Draws everything into a client area of the size of client, whose top-left corner is the
    // origin, in the painter's font.
    void draw(QPainter& painter, const QRect& client);

    // The room everything drawn takes, from the client area's top-left corner.
    [[nodiscard]] QSize extent() const { return extent_; }

    [[nodiscard]] const plot_area& plot_rectangle() const { return plot_area_; }
    // Where the convergence chart stands in a view of this width: for a plotted result or run
    // right of the plot and below the results block, from x = 500 to the right edge (at least
    // 380 wide) and from y = 160 to 500; for any other the plot's place.
    [[nodiscard]] QRect chart_area(int view_width) const;
    // The convergence chart as it stands: during a run the one growing with the path, else the
    // kept chart of the document's result; none while that is not computed yet.
    [[nodiscard]] const convergence_chart* shown_chart() const;

    // Whether a plot is shown (a two-variable result or run), a run, a study, a result of the
    // document (and no run).
    [[nodiscard]] bool shows_plot() const;
    [[nodiscard]] bool shows_run() const { return run_ != nullptr; }
    [[nodiscard]] bool shows_study() const { return study_.has_value(); }
    [[nodiscard]] bool shows_result() const;
    // Whether point lies on the plot of the document's two-variable result.
    [[nodiscard]] bool over_result_plot(QPoint point) const;

    // The document's result has changed: the kept plot and chart are made again at the next
    // paint, a study's picture is dropped, and the extent is measured in metrics again.
    void result_changed(const QFontMetrics& metrics);

    // The colour map a run of optimizer draws its path over: for a plotted run the map the
    // result will show, made again when the problem has changed since; none for any other.
    [[nodiscard]] std::optional<raster_surface> map_for_run(const optimization& optimizer);
    // Shows run, which its owner keeps and grows, until end_run; the extent takes in its plot
    // and chart.
    void begin_run(const live_run& run, const QFontMetrics& metrics);
    // Back to the document's result, which now holds the run's outcome; the run's chart
    // becomes the result's when it is given for the run that was shown.
    void end_run(finished_run run, const QFontMetrics& metrics);

    // A finished study: its picture replaces the plot and its table the results block and the
    // chart, until the document's result changes.
    void show_study(study_display study);

    // The plot of the document's two-variable result as painted (map and path, or a study's
    // picture); none for any other result and during a run.
    [[nodiscard]] std::optional<raster_surface> result_plot();
    // The convergence chart of the document's result as a picture of chart_area's size on
    // background; a null image while there is no result or a run goes on.
    [[nodiscard]] QImage chart_image(int view_width, const QFont& font, const QColor& background);
    // The results as text: the study's table while a study is shown, else the results report
    // and the run details; none while there is no result or a run goes on.
    [[nodiscard]] std::optional<std::string> results_text();
    // The readout for the point under (x, y): none off the plot and during a run.
    [[nodiscard]] std::optional<std::string> readout_at(int x, int y) const;

  private:
    // The chart of the document's result, computed when the result is new.
    const convergence_chart& current_chart();
    // chart_area for a view of this width, beside a plot or in its place.
    [[nodiscard]] QRect chart_area_at_width(int view_width, bool beside_plot) const;
    // Extent of everything draw shows for the document's result.
    [[nodiscard]] QSize drawn_extent(const QFontMetrics& metrics) const;
    // The same for the run shown: its plot with the corner labels, and its chart.
    [[nodiscard]] QSize run_extent(const QFontMetrics& metrics) const;

    // The run details' lines with their top-left corners: at x = 500, below the chart where
    // it stands beside the plot, else below the results block; 20 pixels apart.
    [[nodiscard]] std::vector<results_block_line> details_block();
    // Where details_block's first line stands.
    [[nodiscard]] QPoint details_origin() const;

    // The plot and its two corner labels.
    void draw_plot(QPainter& painter, const raster_surface& plot,
                   const std::array<RealVector, 2>& rectangle) const;
    // The plot of the document's two-variable result, built when it is missing or stale.
    const raster_surface& composed_plot();

    const ClumoraDoc& doc_;
    kept_colour_map colour_map_;
    // The chart's values are computed once per result: dropped whenever the result changes.
    std::optional<convergence_chart> chart_;
    plot_area plot_area_ = view_plot_area;
    std::optional<raster_surface> composed_;
    std::uint64_t composed_revision_ = 0;  // the settings' map revision composed_ shows
    const live_run* run_ = nullptr;        // the run's owner keeps it until end_run
    std::optional<study_display> study_;
    QSize extent_;  // of the current result, and of the run shown
};

}  // namespace lumora
