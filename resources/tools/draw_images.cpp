// Draws lumora's application icon and toolbar images as PNG files into the folder named on the
// command line. The images are committed in resources/images; run this again only to change
// them. Everything is drawn from plain shapes, so no font or artwork is involved.

#include <QColor>
#include <QDir>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>
#include <QRadialGradient>
#include <QString>
#include <QTextStream>

#include <functional>

namespace {

using drawing = std::function<void(QPainter&)>;

const QColor ink(40, 40, 48);
const QColor paper(250, 250, 250);

// Draws on a transparent square of size pixels, with a 16 x 16 coordinate system.
QImage draw_image(int size, const drawing& draw) {
    QImage image(size, size, QImage::Format_ARGB32);
    // A new QImage has undefined pixels, so it must be cleared before anything is drawn; what the
    // shapes leave uncovered stays transparent.
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    // Pen widths scale along with the shapes: at size 32 the factor is 2, so a pen of 1.0 draws 2
    // pixels wide, and at 24 it is 1.5.
    painter.scale(size / 16.0, size / 16.0);
    draw(painter);
    return image;
}

// Draws a sheet with its top right corner folded down. The painter is left with the ink pen and
// the paper brush, so a caller that draws more afterwards must set its own.
void draw_page(QPainter& p, QRectF page) {
    // The fold takes 35% of the width, so a page 8 wide loses a corner of 2.8 by 2.8.
    const qreal fold = page.width() * 0.35;
    QPolygonF outline;
    outline << page.topLeft() << QPointF(page.right() - fold, page.top())
            << QPointF(page.right(), page.top() + fold) << page.bottomRight() << page.bottomLeft();
    p.setPen(QPen(ink, 1.0));
    p.setBrush(paper);
    p.drawPolygon(outline);
    p.drawPolyline(QPolygonF() << QPointF(page.right() - fold, page.top())
                               << QPointF(page.right() - fold, page.top() + fold)
                               << QPointF(page.right(), page.top() + fold));
}

// The application icon: a colour map of a dome, red in the middle fading through green to blue,
// with the path of a search ending at its top.
void draw_application_icon(QPainter& p) {
    // With a radius of 10, green lies 5 units from the centre. The middle of an edge is 7.2 away,
    // between green and blue, and nearly full blue appears only towards the corners.
    QRadialGradient dome(QPointF(8, 8), 10);
    dome.setColorAt(0.0, QColor(255, 0, 0));
    dome.setColorAt(0.5, QColor(0, 255, 0));
    dome.setColorAt(1.0, QColor(0, 0, 255));
    p.setPen(QPen(QColor(20, 20, 60), 0.6));
    p.setBrush(dome);
    p.drawRoundedRect(QRectF(0.8, 0.8, 14.4, 14.4), 2.0, 2.0);
    p.setPen(QPen(Qt::black, 0.9, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    p.drawPolyline(QPolygonF() << QPointF(3.0, 13.0) << QPointF(5.5, 7.5) << QPointF(7.0, 9.5)
                               << QPointF(8.0, 8.0));
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 0, 0));
    // The squares are 2 wide and centred on the ends of the path: this one on its start (3, 13),
    // the black one on its end (8, 8). They come after the line so that they cover its ends.
    p.drawRect(QRectF(2.0, 12.0, 2.0, 2.0));
    p.setBrush(Qt::black);
    p.drawRect(QRectF(7.0, 7.0, 2.0, 2.0));
}

void draw_new(QPainter& p) {
    draw_page(p, QRectF(3.5, 1.5, 9, 13));
}

void draw_open(QPainter& p) {
    p.setPen(QPen(ink, 1.0));
    p.setBrush(QColor(230, 190, 90));
    p.drawPolygon(QPolygonF() << QPointF(1.5, 3.5) << QPointF(6, 3.5) << QPointF(7.5, 5)
                              << QPointF(13.5, 5) << QPointF(13.5, 13.5) << QPointF(1.5, 13.5));
    p.setBrush(QColor(250, 215, 120));
    // The front is drawn second to hide the lower part of the back. Both share the bottom edge
    // from 1.5 to 13.5, and the front leans right to 15.5.
    p.drawPolygon(QPolygonF() << QPointF(1.5, 13.5) << QPointF(4, 7.5) << QPointF(15.5, 7.5)
                              << QPointF(13.5, 13.5));
}

void draw_save(QPainter& p) {
    p.setPen(QPen(ink, 1.0));
    p.setBrush(QColor(70, 110, 190));
    p.drawRoundedRect(QRectF(1.5, 1.5, 13, 13), 1.0, 1.0);
    // The label and the shutter go over the body, so the body has to be drawn first.
    p.setBrush(paper);
    p.drawRect(QRectF(4, 1.5, 8, 5));
    p.setBrush(QColor(200, 200, 210));
    p.drawRect(QRectF(4, 9.5, 8, 5));
}

void draw_cut(QPainter& p) {
    p.setPen(QPen(ink, 1.2, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(4, 1.5), QPointF(10.5, 10));
    p.drawLine(QPointF(12, 1.5), QPointF(5.5, 10));
    p.setBrush(Qt::NoBrush);
    // The rings meet the blades: the blade end (10.5, 10) is about 2.24 from the ring centre
    // (11.5, 12), just inside the radius of 2.3.
    p.drawEllipse(QPointF(4.5, 12), 2.3, 2.3);
    p.drawEllipse(QPointF(11.5, 12), 2.3, 2.3);
}

void draw_copy(QPainter& p) {
    draw_page(p, QRectF(1.5, 1.5, 8, 10));
    // The second page is opaque and lies 5 right and 3 down, so it hides the corner of the first
    // that it overlaps.
    draw_page(p, QRectF(6.5, 4.5, 8, 10));
}

void draw_paste(QPainter& p) {
    p.setPen(QPen(ink, 1.0));
    p.setBrush(QColor(190, 140, 80));
    p.drawRoundedRect(QRectF(1.5, 2.5, 10, 12), 1.0, 1.0);
    p.setBrush(QColor(200, 200, 210));
    p.drawRect(QRectF(4, 1.5, 5, 2.5));
    // Drawn last, over the lower right part of the board; draw_page also replaces the brush used
    // for the clip.
    draw_page(p, QRectF(7.5, 6.5, 7, 8));
}

void draw_print(QPainter& p) {
    p.setPen(QPen(ink, 1.0));
    p.setBrush(paper);
    p.drawRect(QRectF(4.5, 1.5, 7, 5));
    p.setBrush(QColor(160, 160, 170));
    p.drawRoundedRect(QRectF(1.5, 6.5, 13, 6), 1.0, 1.0);
    // The lower sheet overlaps the body from 10.5 to 12.5, so it must follow it to appear to come
    // out of the front.
    p.setBrush(paper);
    p.drawRect(QRectF(4.5, 10.5, 7, 4));
}

void draw_about(QPainter& p) {
    p.setPen(QPen(ink, 1.0));
    p.setBrush(QColor(60, 120, 210));
    p.drawEllipse(QPointF(8, 8), 6.5, 6.5);
    p.setPen(QPen(Qt::white, 1.6, Qt::SolidLine, Qt::RoundCap));
    // drawPath fills with the current brush, even for an open curve, so the blue brush has to be
    // removed or the hook would be filled.
    p.setBrush(Qt::NoBrush);
    QPainterPath question;
    question.moveTo(5.8, 6.2);
    question.cubicTo(5.8, 3.4, 10.4, 3.4, 10.3, 6.0);
    // The second curve starts where the first ended and comes down to (8, 9.6), right above the
    // dot, whose top is at 11.
    question.cubicTo(10.2, 7.6, 8.0, 7.8, 8.0, 9.6);
    p.drawPath(question);
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    p.drawEllipse(QPointF(8, 12.0), 1.0, 1.0);
}

// Reports a failure on stderr and returns false instead of stopping, so the caller can still write
// the other images.
bool save(const QImage& image, const QDir& folder, const QString& name) {
    const bool saved = image.save(folder.filePath(name), "PNG");
    if (!saved) {
        QTextStream(stderr) << "cannot write " << folder.filePath(name) << "\n";
    }
    return saved;
}

}  // namespace

// No application object is made: painting plain shapes into a QImage does not need one, but
// drawing text would.
int main(int argc, char* argv[]) {
    if (argc != 2) {
        QTextStream(stderr) << "usage: lumora_draw_images <folder>\n";
        return 2;
    }
    // The folder must already exist, since neither QDir nor QImage::save creates it.
    const QDir folder(QString::fromLocal8Bit(argv[1]));
    bool ok = true;
    for (const int size : {16, 24, 32, 48}) {
        // save stands to the left of && so that it is called even after an earlier failure; with
        // ok first, one failure would skip the remaining images.
        ok = save(draw_image(size, draw_application_icon), folder,
                  QStringLiteral("lumora-%1.png").arg(size)) &&
             ok;
    }
    const std::pair<const char*, drawing> toolbar_images[] = {
        {"new", draw_new},   {"open", draw_open},   {"save", draw_save},   {"cut", draw_cut},
        {"copy", draw_copy}, {"paste", draw_paste}, {"print", draw_print}, {"about", draw_about},
    };
    for (const auto& [name, draw] : toolbar_images) {
        ok = save(draw_image(16, draw), folder, QString::fromLatin1(name) + ".png") && ok;
        ok = save(draw_image(32, draw), folder, QString::fromLatin1(name) + "@2x.png") && ok;
    }
    return ok ? 0 : 1;
}
