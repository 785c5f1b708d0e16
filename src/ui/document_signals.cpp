/*
 * Passes a session's callbacks on as Qt signals; the listener captures this, so the destructor
 * replaces it, and the session must outlive this object.
 */
#include "ui/document_signals.h"

#include "problem/document_session.h"

namespace lumora {

document_signals::document_signals(document_session& session, QObject* parent)
    : QObject(parent), session_(session) {
    session_.set_listener(
        session_listener{[this] { emit name_changed(QString::fromStdString(session_.name())); },
                         [this](bool modified) { emit modified_changed(modified); }});
}

document_signals::~document_signals() {
    session_.set_listener({});
}

}  // namespace lumora
