#pragma once

namespace lumora {

class ClumoraView;

// What the view's context menu hands to other programs, read through the view's public
// interface: the plot's picture and the convergence chart to the clipboard or to a picture
// file the person chooses (PNG, JPEG or BMP), and the results as text to the clipboard. Each
// does nothing while the view shows no result; a failed save is reported with a message box
// over the view.
void copy_picture_to_clipboard(ClumoraView& view);
void save_picture_to_file(ClumoraView& view);
// The whole figure to a file the person chooses: ".svg" writes SVG, ".png" (or no extension,
// which gets ".png") PNG; other extensions are refused with a message.
void save_figure_to_file(ClumoraView& view);
void copy_chart_to_clipboard(ClumoraView& view);
void save_chart_to_file(ClumoraView& view);
void copy_results_to_clipboard(ClumoraView& view);

}  // namespace lumora
