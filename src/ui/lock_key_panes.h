#pragma once

#include <QObject>
#include <array>
#include <optional>

class QLabel;
class QStatusBar;

namespace lumora {

// The states of Caps Lock, Num Lock and Scroll Lock, in this order.
using lock_states = std::array<bool, 3>;

// The lock keys' states as the X server's keyboard indicators (XKB) show them; none when the
// program does not run on X11 or the server cannot tell.
std::optional<lock_states> read_x11_lock_states();

// The status bar's panes CAP, NUM and SCRL. A pane shows its text in the normal colour while
// its lock is on and greyed while it is off. The states are read where the platform tells
// them (X11), at start, after every key press or release and when the focus changes.
// Elsewhere no portable way to read them exists in Qt, so there the three panes stay grey.
class lock_key_panes : public QObject {
    Q_OBJECT

  public:
    // Adds the three panes to the right end of bar.
    explicit lock_key_panes(QStatusBar& bar);

    // Reads the states again and shows them.
    void refresh();

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    std::array<QLabel*, 3> panes_{};
};

}  // namespace lumora
