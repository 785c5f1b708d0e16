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

// The numbered texts, in order of their numbers.
constexpr auto string_table = std::to_array<string_entry>({
    {128, "lumora\n\nlumora\n\n\nlumora.Document\nlumora.Document"},
    {32771, "Choose function"},
    {57344, "lumora"},
    {57345, "Ready"},
    {57600, "Create a new document\nNew"},
    {57601, "Open an existing document\nOpen"},
    {57602, "Close the active document\nClose"},
    {57603, "Save the active document\nSave"},
    {57604, "Save the active document with a new name\nSave As"},
    {57616, "Open this document"},
    {57617, "Open this document"},
    {57618, "Open this document"},
    {57619, "Open this document"},
    {57620, "Open this document"},
    {57621, "Open this document"},
    {57622, "Open this document"},
    {57623, "Open this document"},
    {57624, "Open this document"},
    {57625, "Open this document"},
    {57626, "Open this document"},
    {57627, "Open this document"},
    {57628, "Open this document"},
    {57629, "Open this document"},
    {57630, "Open this document"},
    {57631, "Open this document"},
    {57632, "Erase the selection\nErase"},
    {57633, "Erase everything\nErase All"},
    {57634, "Copy the selection and put it on the Clipboard\nCopy"},
    {57635, "Cut the selection and put it on the Clipboard\nCut"},
    {57636, "Find the specified text\nFind"},
    {57637, "Insert Clipboard contents\nPaste"},
    {57640, "Repeat the last action\nRepeat"},
    {57641, "Replace specific text with different text\nReplace"},
    {57642, "Select the entire document\nSelect All"},
    {57643, "Undo the last action\nUndo"},
    {57644, "Redo the previously undone action\nRedo"},
    {57653, "Split the active window into panes\nSplit"},
    {57664, "Display program information, version number and copyright\nAbout"},
    {57665, "Quit the application; prompts to save documents\nExit"},
    {57680, "Switch to the next window pane\nNext Pane"},
    {57681, "Switch back to the previous window pane\nPrevious Pane"},
    {59136, "EXT"},
    {59137, "CAP"},
    {59138, "NUM"},
    {59139, "SCRL"},
    {59140, "OVR"},
    {59141, "REC"},
    {59392, "Show or hide the toolbar\nToggle ToolBar"},
    {59393, "Show or hide the status bar\nToggle Status Bar"},
});

static_assert(std::ranges::is_sorted(string_table, {}, &string_entry::id));

}  // namespace

std::string_view string_resource(int id) {
    const auto* found = std::ranges::lower_bound(string_table, id, {}, &string_entry::id);
    if (found == string_table.end() || found->id != id) {
        return {};
    }
    return found->text;
}

command_prompt command_prompt_of(int id) {
    const std::string_view text = string_resource(id);
    const std::size_t line_end = text.find('\n');
    if (line_end == std::string_view::npos) {
        return {text, {}};
    }
    return {text.substr(0, line_end), text.substr(line_end + 1)};
}

}  // namespace lumora
