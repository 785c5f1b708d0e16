/*
 * Builds the strip of replay controls and keeps it in step with the view, which holds the replay
 * position. The buttons, the slider and the play timer only ask the view to show a step; the
 * view's replay_changed signal then leads to follow_view, which updates the slider and the text.
 * The timer also serves as the playing state, so there is no separate flag to keep in line with
 * it.
 */
#include "ui/step_bar.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QSlider>
#include <QToolButton>
#include <algorithm>
#include <limits>

#include "support/checked_conversion.h"
#include "ui/clumora_view.h"

namespace lumora {
namespace {

constexpr int frame_milliseconds = 33;
// A path of more steps than this plays in strides, so that it takes about ten seconds.
constexpr std::size_t frames_per_play = 300;

}  // namespace

step_bar::step_bar(ClumoraView& view, QWidget* parent)
    : QDockWidget(QStringLiteral("Steps"), parent), view_(view) {
    setObjectName(QStringLiteral("step_bar"));
    setFeatures(QDockWidget::NoDockWidgetFeatures);
    // An empty widget takes the place of the dock's title bar, so no title is drawn.
    setTitleBarWidget(new QWidget(this));
    auto* strip = new QWidget(this);
    auto* row = new QHBoxLayout(strip);
    row->setContentsMargins(4, 2, 4, 2);
    // The view keeps the focus: the keys of the replay are the view's.
    const auto add_button = [&](const QString& text, const QString& tip, auto clicked) {
        auto* button = new QToolButton(strip);
        button->setText(text);
        button->setToolTip(tip);
        button->setFocusPolicy(Qt::NoFocus);
        connect(button, &QToolButton::clicked, this, clicked);
        row->addWidget(button);
        return button;
    };
    add_button(QStringLiteral("Home"), QStringLiteral("First step (Home)"),
               [this] { view_.show_replay_step(0); });
    add_button(QStringLiteral("Previous"), QStringLiteral("Previous step (Left)"), [this] {
        // The position is unsigned, so at step 0 subtracting 1 would wrap round to a huge step.
        const std::size_t at = view_.replay_position();
        view_.show_replay_step(at == 0 ? 0 : at - 1);
    });
    play_button_ = add_button(QStringLiteral("Play"), QStringLiteral("Play or pause (Space)"),
                              [this] { toggle_play(); });
    add_button(QStringLiteral("Next"), QStringLiteral("Next step (Right)"),
               [this] { view_.show_replay_step(view_.replay_position() + 1); });
    add_button(QStringLiteral("End"), QStringLiteral("Last step (End)"),
               [this] { view_.show_replay_step(view_.replay_last_step().value_or(0)); });
    slider_ = new QSlider(Qt::Horizontal, strip);
    slider_->setObjectName(QStringLiteral("step_slider"));
    slider_->setMinimumWidth(120);
    slider_->setFocusPolicy(Qt::NoFocus);
    row->addWidget(slider_, 1);
    details_ = new QLabel(strip);
    details_->setObjectName(QStringLiteral("step_details"));
    details_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    // A long line is cut at the window's edge rather than widening the window.
    details_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    row->addWidget(details_, 2);
    setWidget(strip);
    // This handles changes made on the slider itself; follow_view blocks the signal while it sets
    // the slider, so the two don't call each other in a loop.
    connect(slider_, &QSlider::valueChanged, this, [this](int value) {
        view_.show_replay_step(static_cast<std::size_t>(std::max(value, 0)));
    });
    connect(&view_, &ClumoraView::replay_changed, this, [this] { follow_view(); });
    connect(&view_, &ClumoraView::replay_play_requested, this, [this] { toggle_play(); });
    timer_.setInterval(frame_milliseconds);
    connect(&timer_, &QTimer::timeout, this, [this] { play_frame(); });
    // Comes last, since it uses the slider, the label and the timer's state, and it hides the
    // strip if there is nothing to replay yet.
    follow_view();
}

// Stops when playing or when there is no replay, and otherwise starts. The button's text is taken
// from the timer after the change, so it names what the next press does.
void step_bar::toggle_play() {
    const std::optional<std::size_t> last = view_.replay_last_step();
    if (playing() || !last) {
        timer_.stop();
    } else {
        // Play from the start when the replay stands at its end.
        if (view_.replay_position() >= *last) {
            view_.show_replay_step(0);
        }
        timer_.start();
    }
    play_button_->setText(playing() ? QStringLiteral("Pause") : QStringLiteral("Play"));
}

void step_bar::play_frame() {
    const std::optional<std::size_t> last = view_.replay_last_step();
    // The timer is active during a tick, so toggle_play takes its stopping branch here and at the
    // end of the path.
    if (!last) {
        toggle_play();
        return;
    }
    // With a last step of 3000 the stride is 10, so 300 frames of 33 ms take about 9.9 seconds.
    // Below 300 the division gives 0, and the stride is raised to 1.
    const std::size_t stride = std::max<std::size_t>(1, *last / frames_per_play);
    // The last stride is cut short so that playing lands exactly on the last step: from 2995 with
    // a stride of 10 it goes to 3000.
    view_.show_replay_step(std::min(*last, view_.replay_position() + stride));
    if (view_.replay_position() >= *last) {
        toggle_play();
    }
}

void step_bar::follow_view() {
    const std::optional<std::size_t> last = view_.replay_last_step();
    if (!last) {
        // Playing stops before the strip is hidden, so the timer doesn't go on ticking without a
        // replay.
        if (playing()) {
            toggle_play();
        }
        setVisible(false);
        return;
    }
    // The slider counts in int: a longer path than it holds is out of the question in memory.
    const int most = clamp_to_int32(static_cast<std::int64_t>(
        std::min<std::size_t>(*last, std::numeric_limits<std::int32_t>::max())));
    // Blocks the slider's signals until the function returns. A smaller range can change the
    // slider's value, and without this that change would send the view to another step.
    const QSignalBlocker quiet(slider_);
    slider_->setRange(0, most);
    slider_->setValue(clamp_to_int32(static_cast<std::int64_t>(
        std::min<std::size_t>(view_.replay_position(), std::numeric_limits<std::int32_t>::max()))));
    // A page is a tenth of the path, and at least one step: 250 steps give 25, and 5 steps give 1.
    slider_->setPageStep(std::max(1, most / 10));
    details_->setText(view_.replay_details());
    setVisible(true);
}

}  // namespace lumora
