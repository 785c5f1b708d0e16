#include "ui/lock_key_panes.h"

#include <QApplication>
#include <QEvent>
#include <QLabel>
#include <QStatusBar>
#include <array>
#include <tuple>

#include "ui/command_table.h"

namespace lumora {

lock_key_panes::lock_key_panes(QStatusBar& bar) : QObject(&bar) {
    constexpr std::array<int, 3> ids = {string_id::indicator_caps, string_id::indicator_num,
                                        string_id::indicator_scrl};
    static_assert(ids.size() == std::tuple_size_v<decltype(panes_)>);
    for (std::size_t i = 0; i < ids.size(); ++i) {
        const std::string_view text = string_resource(ids[i]);
        auto* pane =
            new QLabel(QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())));
        pane->setFrameShape(QFrame::Panel);
        pane->setFrameShadow(QFrame::Sunken);
        pane->setEnabled(false);
        bar.addPermanentWidget(pane);
        panes_[i] = pane;
    }
    if (read_x11_lock_states()) {
        // Key events of every window of the program, and every change of focus, may follow a
        // change of a lock.
        qApp->installEventFilter(this);
        connect(qApp, &QApplication::focusChanged, this, &lock_key_panes::refresh);
        connect(qApp, &QGuiApplication::applicationStateChanged, this, &lock_key_panes::refresh);
        refresh();
    }
}

void lock_key_panes::refresh() {
    const std::optional<lock_states> states = read_x11_lock_states();
    for (std::size_t i = 0; i < panes_.size(); ++i) {
        panes_[i]->setEnabled(states && (*states)[i]);
    }
}

bool lock_key_panes::eventFilter(QObject* watched, QEvent* event) {
    // A key event reaches the filter once for each widget it is passed on to; only the window's
    // own event (the first delivery) is counted.
    if ((event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease) &&
        watched->isWindowType()) {
        refresh();
    }
    return QObject::eventFilter(watched, event);
}

}  // namespace lumora
