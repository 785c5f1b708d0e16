#include "ui/application_icon.h"

#include <QString>

// The image resources are compiled into this static library; registering them here makes every
// user of the icons pull them in.
static void register_image_resources() {
    Q_INIT_RESOURCE(lumora);
}

namespace lumora {

void ensure_image_resources() {
    static const bool registered = [] {
        register_image_resources();
        return true;
    }();
    (void)registered;
}

QIcon application_icon() {
    ensure_image_resources();
    QIcon icon;
    for (const int size : {48, 32, 24, 16}) {
        icon.addFile(QStringLiteral(":/lumora/images/lumora-%1.png").arg(size), QSize(size, size));
    }
    return icon;
}

QIcon toolbar_icon(const char* theme_name, const char* own_name) {
    ensure_image_resources();
    const QIcon own(QStringLiteral(":/lumora/images/%1.png").arg(QLatin1String(own_name)));
    return QIcon::fromTheme(QLatin1String(theme_name), own);
}

}  // namespace lumora
