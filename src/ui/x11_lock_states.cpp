// Reading the lock keys' indicators from the X server. Kept apart from the Qt widget code, as
// the X headers define macros (KeyPress, None, Bool, ...) that collide with Qt's names.
#include <QGuiApplication>

#include "ui/lock_key_panes.h"

#if defined(LUMORA_X11_LOCK_STATES) && QT_CONFIG(xcb)
#include <X11/XKBlib.h>
#endif

namespace lumora {

std::optional<lock_states> read_x11_lock_states() {
#if defined(LUMORA_X11_LOCK_STATES) && QT_CONFIG(xcb)
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    Display* display = x11 != nullptr ? x11->display() : nullptr;
    if (display == nullptr) {
        return std::nullopt;
    }
    // The indicators are found by the names the keyboard maps give them.
    static const std::array<Atom, 3> names = {XInternAtom(display, "Caps Lock", False),
                                              XInternAtom(display, "Num Lock", False),
                                              XInternAtom(display, "Scroll Lock", False)};
    lock_states states{};
    for (std::size_t i = 0; i < names.size(); ++i) {
        Bool on = False;
        if (XkbGetNamedIndicator(display, names[i], nullptr, &on, nullptr, nullptr) == False) {
            // The server has no XKB, or its keyboard map has no such indicator.
            on = False;
        }
        states[i] = on != False;
    }
    return states;
#else
    // Not an X11 build: there is no way to read the states.
    return std::nullopt;
#endif
}

}  // namespace lumora
