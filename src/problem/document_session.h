#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "problem/problem_document.h"

namespace lumora {

// Who hears of a session's changes: the name when the file name changes, modified when the
// modified state turns. Either may be empty.
struct session_listener {
    std::function<void()> name_changed;
    std::function<void(bool modified)> modified_changed;
};

// A document's session: the file it was last opened from or saved to, the seed it was opened
// with, the problem as it was then, and whether it has changed since. The modified state is
// that of the problem shown (the settings, the seed and the zoom), which the owner of the zoom
// hands to refresh; a document that never had a name counts as modified once a problem has
// run in it.
class document_session {
  public:
    // The absolute path of the file, empty for a document without a name.
    [[nodiscard]] const std::string& path() const { return path_; }
    // The file's name without its folders, or "Untitled".
    [[nodiscard]] std::string name() const;
    // The seed the document was opened with, which Save writes again; a new document has none.
    [[nodiscard]] std::optional<std::int64_t> seed() const { return seed_; }
    // The modified state as the last refresh (or change of the session) left it.
    [[nodiscard]] bool modified() const { return modified_; }
    // Whether the document would be modified with shown as the problem shown.
    [[nodiscard]] bool modified_given(const problem_document& shown) const;

    // Tells listener of every later change; replaces the listener there was.
    void set_listener(session_listener listener) { listener_ = std::move(listener); }

    // New: no name, no seed, nothing run; shown is the problem as it stands now.
    void start_new(const problem_document& shown);
    // A document read from path (absolute) holding saved, which the settings now hold.
    void opened(const std::string& path, const problem_document& saved);
    // The document has been written to path (absolute) holding written.
    void saved_to(const std::string& path, const problem_document& written);
    // A problem has been committed and run in the document.
    void ran() { ran_since_new_ = true; }
    // The problem shown now, for the modified state; listeners hear when it turns.
    void refresh(const problem_document& shown);

  private:
    void set_path(const std::string& path);

    std::string path_;
    std::optional<std::int64_t> seed_;
    problem_document saved_;      // as last saved or opened, for the modified state
    bool ran_since_new_ = false;  // a problem has run since New or the start
    bool modified_ = false;
    session_listener listener_;
};

}  // namespace lumora
