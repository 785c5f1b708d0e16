// The view's repaint once its plot is composed: it draws the kept image, the corner labels and
// the results block, and rewrites "results.txt". Its cost must not grow with the path: the
// repaint with a path of a million elements is compared with the one of ten elements.

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QImage>
#include <QTemporaryDir>
#include <cstdint>
#include <map>
#include <memory>

#include "problem/clumora_doc.h"
#include "ui/clumora_view.h"

namespace {

// A document whose two-variable result holds a path of `elements` elements: the dome
// maximised by the Cauchy method with a negative minimal distance, so that only the iteration
// bound ends it. Made once per size, as the benchmark function runs several times.
lumora::ClumoraDoc& document_with_path(std::int64_t elements) {
    static std::map<std::int64_t, std::unique_ptr<lumora::ClumoraDoc>> made;
    auto& doc = made[elements];
    if (!doc) {
        doc = std::make_unique<lumora::ClumoraDoc>();
        doc->settings.cauchy_dialog.min_distance = -1;
        doc->settings.cauchy_dialog.max_iterations = static_cast<double>(elements - 2);
        doc->run_committed_settings();
    }
    return *doc;
}

// One repaint of the view into an image, as an uncovered window repaints.
void repaint(lumora::ClumoraView& view, QImage& target) {
    view.render(&target);
}

// Milliseconds per repaint over `count` repaints.
double repaint_time(lumora::ClumoraView& view, QImage& target, int count) {
    QElapsedTimer clock;
    clock.start();
    for (int i = 0; i < count; ++i) {
        repaint(view, target);
    }
    return static_cast<double>(clock.nsecsElapsed()) / 1e6 / count;
}

// The cached repaint with a path of state.range(0) elements. The counter ratio_to_10 is its
// time divided by that of the same repaint with a ten-element path, measured in this run.
void BM_cached_repaint(benchmark::State& state) {
    const QTemporaryDir directory;
    const QString previous = QDir::currentPath();
    QDir::setCurrent(directory.path());
    {
        lumora::ClumoraDoc& doc = document_with_path(state.range(0));
        lumora::ClumoraView view(doc);
        lumora::ClumoraView short_view(document_with_path(10));
        view.resize(view.sizeHint());
        short_view.resize(short_view.sizeHint());
        QImage target(view.sizeHint(), QImage::Format_RGB32);
        // The first paint composes the plot; every later one reuses it.
        repaint(view, target);
        repaint(short_view, target);

        for (auto _ : state) {
            repaint(view, target);
        }
        state.counters["elements"] = static_cast<double>(doc.first_run()->approximations().size());
        state.counters["ratio_to_10"] =
            repaint_time(view, target, 50) / repaint_time(short_view, target, 50);
    }
    QDir::setCurrent(previous);
}
BENCHMARK(BM_cached_repaint)->Arg(10)->Arg(1000000)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char* argv[]) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    const QApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
