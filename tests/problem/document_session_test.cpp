/*
 * Checks which notices a document_session sends and which name, modified flag and seed it holds
 * after opening, saving, running and refreshing. heard_session turns the notices into words, so
 * that a case can compare their number and order. The table test opens one document, forgets the
 * notices of that, performs one action and compares both the words and the final state.
 */
#include "problem/document_session.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace lumora {
namespace {

// A session that records what its listener hears, one word per notice.
struct heard_session {
    // The callbacks set in the constructor keep the address of this object, so it has to stay in
    // place for as long as the session can send notices.
    document_session session;
    std::vector<std::string> heard;

    heard_session() {
        // The name notice carries no value; the name is asked for when it arrives. The session
        // must therefore have taken the new name before it tells the listener.
        session.set_listener(session_listener{
            [this] { heard.push_back("name " + session.name()); },
            [this](bool modified) { heard.push_back(modified ? "modified" : "saved"); }});
    }
};

problem_document problem_with_text(const std::string& text, std::optional<std::int64_t> seed = {}) {
    problem_document problem;
    problem.function_text = text;
    problem.seed = seed;
    return problem;
}

// An action receives the session just after the opening. The words in heard must match exactly, in
// order, and an empty list demands silence.
struct session_case {
    const char* what;
    std::function<void(document_session&)> act;
    std::vector<std::string> heard;
    std::string name;
    bool modified;
    std::optional<std::int64_t> seed;
};

// Every case starts from a document opened from /home/a/kept.lumora with the seed 7, and heard
// nothing until its action.
TEST(DocumentSession, EachChangeIsHeardOnceAndLeavesTheStateItNames) {
    const problem_document kept = problem_with_text("x*x", 7);
    const session_case cases[] = {
        {"new",
         [](document_session& s) { s.start_new(problem_with_text("y")); },
         {"name Untitled"},
         "Untitled",
         false,
         std::nullopt},
        {"new, then a run",
         [](document_session& s) {
             // The problem never changes here, yet the document ends modified: it has no file, and
             // a run makes it worth saving.
             s.start_new(problem_with_text("y"));
             s.ran();
             s.refresh(problem_with_text("y"));
         },
         {"name Untitled", "modified"},
         "Untitled",
         true,
         std::nullopt},
        {"a changed problem",
         [](document_session& s) { s.refresh(problem_with_text("y", 7)); },
         {"modified"},
         "kept.lumora",
         true,
         7},
        {"the same problem again",
         [&](document_session& s) { s.refresh(kept); },
         {},
         "kept.lumora",
         false,
         7},
        {"a change undone",
         [&](document_session& s) {
             // The state is compared with the opened problem, not remembered from the first
             // change, so returning to the original text reports "saved" without any save.
             s.refresh(problem_with_text("y", 7));
             s.refresh(kept);
         },
         {"modified", "saved"},
         "kept.lumora",
         false,
         7},
        {"save as",
         [](document_session& s) {
             s.refresh(problem_with_text("y", 7));
             // The saved problem becomes the new basis for comparison. The new name is announced
             // before the saved state.
             s.saved_to("/tmp/other.lumora", problem_with_text("y", 7));
         },
         {"modified", "name other.lumora", "saved"},
         "other.lumora",
         false,
         7},
        {"save under the same name",
         [](document_session& s) { s.saved_to("/home/a/kept.lumora", problem_with_text("z", 7)); },
         {},
         "kept.lumora",
         false,
         7},
        {"open another",
         [](document_session& s) {
             // The seed 11 comes with the opened problem and replaces 7. The refresh with an equal
             // problem must stay silent.
             s.opened("/tmp/b.lumora", problem_with_text("b", 11));
             s.refresh(problem_with_text("b", 11));
         },
         {"name b.lumora"},
         "b.lumora",
         false,
         11},
        // A refused open touches nothing of the session: the window refuses before it is told.
        {"a failed open", [](document_session&) {}, {}, "kept.lumora", false, 7},
    };
    for (const session_case& c : cases) {
        SCOPED_TRACE(c.what);
        heard_session listened;
        listened.session.opened("/home/a/kept.lumora", kept);
        listened.session.refresh(kept);
        // Opening sends notices of its own. Without this they would stand in front of those the
        // action causes.
        listened.heard.clear();

        c.act(listened.session);
        EXPECT_EQ(listened.heard, c.heard);
        EXPECT_EQ(listened.session.name(), c.name);
        EXPECT_EQ(listened.session.modified(), c.modified);
        EXPECT_EQ(listened.session.seed(), c.seed);
    }
}

TEST(DocumentSession, AnUntitledDocumentIsModifiedOnlyOnceAProblemHasRun) {
    document_session session;
    session.start_new(problem_with_text("x"));
    // Before any run even a different problem does not count as a change.
    EXPECT_FALSE(session.modified_given(problem_with_text("y")));
    session.ran();
    // After a run the very text the document started with counts as unsaved.
    EXPECT_TRUE(session.modified_given(problem_with_text("x")));
    EXPECT_TRUE(session.path().empty());
}

}  // namespace
}  // namespace lumora
