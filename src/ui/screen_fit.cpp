/*
 * Sizes and places windows within a screen's available area, and makes a fixed-size dialog usable
 * on a screen too small for it. fit_dialog_on_screen asks first_window_size three times: whether
 * the dialog fits, what the largest allowed size is, and what size to take in the end. A dialog
 * that is too large then gets its controls moved onto a page inside a scroll area.
 */
#include "ui/screen_fit.h"

#include <QApplication>
#include <QDialog>
#include <QScrollArea>
#include <QStyle>
#include <algorithm>
#include <cstdint>
#include <limits>

namespace lumora {

namespace {

// Multiplies in 64 bits, since length times the percentage could overflow an int; the division
// drops the fraction, so 1080 gives 972 and 101 gives 90.
int share_of(int length) {
    return static_cast<int>(std::int64_t{length} * first_size_percent / 100);
}

}  // namespace

// The lower bound is applied last, so an empty area still gives a size of 1 by 1.
QSize first_window_size(QSize wanted, QSize available) {
    return {std::max(1, std::min(wanted.width(), share_of(available.width()))),
            std::max(1, std::min(wanted.height(), share_of(available.height())))};
}

QRect centred_in(QSize size, const QRect& available) {
    const QPoint top_left(available.left() + (available.width() - size.width()) / 2,
                          available.top() + (available.height() - size.height()) / 2);
    return {top_left, size};
}

void fit_dialog_on_screen(QDialog& dialog, QSize available) {
    const QSize needed = dialog.size();
    if (first_window_size(needed, available) == needed) {
        return;
    }
    // A direction that scrolls takes a scroll bar's room from the other.
    const int bar = dialog.style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, &dialog);
    // Asking for the largest int in both directions returns the cap itself: an area of 1000 by 800
    // gives 900 by 720.
    const QSize largest = first_window_size(
        {std::numeric_limits<int>::max(), std::numeric_limits<int>::max()}, available);
    QSize wanted = needed;
    // With that cap, a dialog of 950 by 500 scrolls across only, so its wanted height grows by the
    // bar to keep all 500 visible.
    if (needed.width() > largest.width()) {
        wanted.rheight() += bar;
    }
    if (needed.height() > largest.height()) {
        wanted.rwidth() += bar;
    }

    // The focus chain is a ring that leads back to the dialog. It is recorded before the controls
    // move, because changing a widget's parent changes its place in the chain.
    QList<QWidget*> tab_order;
    for (QWidget* widget = dialog.nextInFocusChain(); widget != &dialog;
         widget = widget->nextInFocusChain()) {
        tab_order << widget;
    }
    auto* page = new QWidget;
    page->setFixedSize(needed);
    // Direct children suffice, as deeper ones move with their parents. The scroll area is created
    // only afterwards, so it isn't moved onto its own page.
    for (QWidget* control : dialog.findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        control->setParent(page);
    }
    auto* area = new QScrollArea(&dialog);
    area->setFrameShape(QFrame::NoFrame);
    area->setWidget(page);
    area->setFocusPolicy(Qt::NoFocus);
    const QSize fitted = first_window_size(wanted, available);
    area->setGeometry(QRect(QPoint(0, 0), fitted));
    dialog.setFixedSize(fitted);
    for (qsizetype i = 1; i < tab_order.size(); ++i) {
        QWidget::setTabOrder(tab_order[i - 1], tab_order[i]);
    }
    // Whatever gives a control the focus (the first focus, Tab, a mnemonic, a click), the page
    // scrolls to show it.
    QObject::connect(qApp, &QApplication::focusChanged, area, [area](QWidget*, QWidget* now) {
        // The signal covers the whole application, so the focus may be nowhere or in another
        // window.
        if (now != nullptr && area->widget()->isAncestorOf(now)) {
            area->ensureWidgetVisible(now);
        }
    });
}

}  // namespace lumora
