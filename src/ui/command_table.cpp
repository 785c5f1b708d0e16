/*
 * Keeps the window's texts in one compile-time table and finds them by number with a binary
 * search. A command's prompt is built on that lookup by cutting the text found at its first
 * newline. The views handed out point into string literals, so they stay valid for the whole run
 * and nobody frees them.
 */
#include "ui/command_table.h"

#include <algorithm>
#include <array>
#include <utility>

namespace lumora {

namespace {

struct string_entry {
    int id;
    std::string_view text;
};

// The numbered texts the window shows (titles, status-bar prompts, tool tips and indicator
// panes), in order of their numbers.
constexpr auto string_table = std::to_array<string_entry>({
    {32773,
     "Choose a function, a rectangle, a start point and a method, then run\nFunction and Method "
     "(F5)"},
    {32774,
     "Run the problem from many starts with the checked methods and show where the runs end\n"
     "Study from Many Starts (F8)"},
    {57344, "lumora"},
    {57345, "Ready"},
    {57600, "Create a new document\nNew"},
    {57601, "Open an existing document\nOpen"},
    {57603, "Save the active document\nSave"},
    {57604, "Save the active document with a new name\nSave As"},
    {57607, "Print the active document\nPrint"},
    {57634, "Copy the selection and put it on the Clipboard\nCopy"},
    {57635, "Cut the selection and put it on the Clipboard\nCut"},
    {57637, "Insert Clipboard contents\nPaste"},
    {57643, "Undo the last action\nUndo"},
    {57664, "Display program information, version number and copyright\nAbout"},
    {57665, "Quit the application; prompts to save documents\nExit"},
    {57680, "Switch to the next window pane\nNext Pane"},
    {57681, "Switch back to the previous window pane\nPrevious Pane"},
    {59137, "CAP"},
    {59138, "NUM"},
    {59139, "SCRL"},
    {59392, "Show or hide the toolbar\nToggle ToolBar"},
    {59393, "Show or hide the status bar\nToggle Status Bar"},
});

// string_resource's binary search relies on this order; an entry added out of place stops the
// build.
static_assert(std::ranges::is_sorted(string_table, {}, &string_entry::id));

}  // namespace

std::string_view string_resource(int id) {
    const auto* found = std::ranges::lower_bound(string_table, id, {}, &string_entry::id);
    // The search yields the first entry whose number is not below id, so a gap lands on a
    // neighbour: 57602 finds 57603 and must be refused.
    if (found == string_table.end() || found->id != id) {
        return {};
    }
    return found->text;
}

command_prompt command_prompt_of(int id) {
    const std::string_view text = string_resource(id);
    const std::size_t line_end = text.find('\n');
    // 57600 splits into "Create a new document" and "New"; 57345 has no newline, so its tool tip
    // stays empty.
    if (line_end == std::string_view::npos) {
        return {text, {}};
    }
    return {text.substr(0, line_end), text.substr(line_end + 1)};
}

}  // namespace lumora
