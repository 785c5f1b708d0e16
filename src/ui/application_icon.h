#pragma once

#include <QIcon>

namespace lumora {

// Makes the program's resources (images, the quick guide) available; later calls do nothing.
void ensure_image_resources();

// The application icon, in its four sizes (48, 32, 24 and 16 pixels).
QIcon application_icon();

// A toolbar image: the desktop theme's icon named theme_name when the theme has one, else our
// own image resources/images/<own_name>.png.
QIcon toolbar_icon(const char* theme_name, const char* own_name);

}  // namespace lumora
