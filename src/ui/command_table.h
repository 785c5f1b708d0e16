#pragma once

#include <cstdint>
#include <string_view>

namespace lumora {

// Command numbers of the menus, accelerators and toolbar.
namespace command {
inline constexpr int file_new = 57600;
inline constexpr int file_open = 57601;
inline constexpr int file_save = 57603;
inline constexpr int file_save_as = 57604;
inline constexpr int file_print = 57607;
inline constexpr int edit_copy = 57634;
inline constexpr int edit_cut = 57635;
inline constexpr int edit_paste = 57637;
inline constexpr int edit_undo = 57643;
inline constexpr int app_about = 57664;
inline constexpr int app_exit = 57665;
inline constexpr int next_pane = 57680;
inline constexpr int prev_pane = 57681;
inline constexpr int view_toolbar = 59392;
inline constexpr int view_status_bar = 59393;
inline constexpr int function_and_method = 32773;
inline constexpr int study_from_many_starts = 32774;
}  // namespace command

// Texts loaded by number.
namespace string_id {
inline constexpr int application_title = 57344;
inline constexpr int idle_message = 57345;
inline constexpr int indicator_caps = 59137;
inline constexpr int indicator_num = 59138;
inline constexpr int indicator_scrl = 59139;
}  // namespace string_id

// The text with number id, or an empty text when there is none.
std::string_view string_resource(int id);

// A command's text is its status-bar prompt, then "\n" and its tool tip.
struct command_prompt {
    std::string_view status_tip;
    std::string_view tool_tip;
};

// The prompt and tool tip of command id (both empty when the command has no text).
command_prompt command_prompt_of(int id);

}  // namespace lumora
