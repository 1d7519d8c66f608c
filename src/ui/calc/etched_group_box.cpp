/*
 * Paints the frame as a dark outline and a light one shifted by a pixel, then clears a gap in the
 * top edge for the title.
 */
#include "ui/calc/etched_group_box.hpp"

#include <QPainter>

namespace numeon {

void EtchedGroupBox::paintEvent(QPaintEvent*) {
    QPainter p(this);
    const QFontMetrics fm(font());
    const int top = fm.height() / 2;
    // Leaves room for the shifted outline: at width 51 the dark one covers columns 0 to 49 and the
    // light one 1 to 50.
    const QRect frame = rect().adjusted(0, top, -1, -1);
    p.setPen(palette().color(QPalette::Dark));
    p.drawRect(frame.adjusted(0, 0, -1, -1));
    p.setPen(palette().color(QPalette::Light));
    p.drawRect(frame.adjusted(1, 1, 0, 0));

    constexpr int kTitleLeft = 8;
    const int titleWidth = fm.horizontalAdvance(title());
    const QRect titleRect(kTitleLeft, 0, titleWidth + 2, fm.height());
    // Has to follow both outlines, since it erases the edge behind the title.
    p.fillRect(titleRect, palette().color(backgroundRole()));
    p.setPen(palette().color(QPalette::WindowText));
    p.drawText(titleRect, Qt::AlignCenter, title());
}

}  // namespace numeon
