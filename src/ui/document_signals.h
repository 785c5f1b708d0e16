#pragma once

#include <QObject>
#include <QString>

namespace lumora {

class document_session;

// A document session's changes as Qt signals, for the window's title and whatever else shows
// the name or the "*" mark. It listens to the session for as long as it exists.
class document_signals : public QObject {
    Q_OBJECT

  public:
    explicit document_signals(document_session& session, QObject* parent = nullptr);
    ~document_signals() override;
    document_signals(const document_signals&) = delete;
    document_signals& operator=(const document_signals&) = delete;

  signals:
    // The document's file name (or "Untitled") has changed.
    void name_changed(const QString& name);
    void modified_changed(bool modified);

  private:
    document_session& session_;
};

}  // namespace lumora
