// SPDX-License-Identifier: MIT
// Where the Linux build draws, reads or keeps something its own way rather
// than Qt's. Each one is here for one figure of bench/run, the program's
// memory with a picture refreshing, against the bare refresh window's (target: at most 1 MiB more),
// and stays only while the bench shows that target missed without it. What
// each must keep true:
// - No PNG picture is decoded while the program runs: Qt's PNG decoder keeps
//   its library's pages in memory from the first one on. Fusion draws the
//   frame's border and the menu bar's overflow button from PNG files, and
//   the icon comes as PNGs; so these are drawn or read here.
// - Qt's pool of threads never starts: its threads keep their stacks and
//   heaps for the rest of the run. Qt blends a translucent run of more than a
//   few dozen rows, or converts a large picture, on that pool.
// - Qt keeps no image of the buttons and frames its style draws.
#include <QFile>
#include <QGroupBox>
#include <QIcon>
#include <QImageReader>
#include <QPainter>
#include <QPixmap>
#include <QPixmapCache>
#include <QProxyStyle>
#include <QStyleFactory>
#include <QStyleOption>

#include "QtFootprint.h"

#include <algorithm>

namespace tk::qt {

namespace {

class PlainFusion final : public QProxyStyle {
public:
    PlainFusion() : QProxyStyle(QStyleFactory::create(QStringLiteral("fusion"))) {}

    void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                       const QWidget* widget) const override
    {
        const auto* box = qobject_cast<const QGroupBox*>(widget);
        if (element != PE_FrameGroupBox || !box || box->isCheckable() || !box->title().isEmpty())
            return QProxyStyle::drawPrimitive(element, option, painter, widget);
        // Fusion's border, as its picture has it: a soft grey line below
        // the box's top margin and right of its first column, its corners
        // rounded off, a fainter line inside it, and the ground inside
        // shaded. Drawn as runs of pixels, each shade mixed with the ground
        // here so that every run is opaque: no translucent run for the
        // thread pool, and no curve to bring the maths library's pages in.
        const QColor ground = option->palette.color(QPalette::Window);
        auto over = [&](int red, int green, int blue, int alpha) {
            auto mix = [&](int ink, int under) { return (ink * alpha + under * (255 - alpha) + 127) / 255; };
            return QColor(mix(red, ground.red()), mix(green, ground.green()), mix(blue, ground.blue()));
        };
        const QRect border = option->rect.adjusted(1, 3 + 1, 0, 0);
        const QRect ring = border.adjusted(1, 1, -1, -1);
        const QColor line = over(115, 115, 115, 50), faint = over(0, 0, 0, 7);
        auto pixel = [&](int x, int y, const QColor& colour) { painter->fillRect(x, y, 1, 1, colour); };
        painter->fillRect(ring.adjusted(1, 1, -1, -1), over(0, 0, 0, 3));
        for (const QRect& side : {QRect(ring.left() + 1, ring.top(), ring.width() - 2, 1),
                                  QRect(ring.left() + 1, ring.bottom(), ring.width() - 2, 1),
                                  QRect(ring.left(), ring.top() + 1, 1, ring.height() - 2),
                                  QRect(ring.right(), ring.top() + 1, 1, ring.height() - 2)})
            painter->fillRect(side, faint);
        for (const QRect& side : {QRect(border.left() + 1, border.top(), border.width() - 2, 1),
                                  QRect(border.left() + 1, border.bottom(), border.width() - 2, 1),
                                  QRect(border.left(), border.top() + 1, 1, border.height() - 2),
                                  QRect(border.right(), border.top() + 1, 1, border.height() - 2)})
            painter->fillRect(side, line);
        for (const QPoint& corner : {border.topLeft(), border.topRight(), border.bottomLeft(), border.bottomRight()})
            pixel(corner.x(), corner.y(), over(40, 40, 40, 13));
        for (const QPoint& corner : {ring.topLeft(), ring.topRight(), ring.bottomLeft(), ring.bottomRight()})
            pixel(corner.x(), corner.y(), over(90, 90, 90, 31));
    }

    QIcon standardIcon(StandardPixmap which, const QStyleOption* option, const QWidget* widget) const override
    {
        if (which != SP_ToolBarHorizontalExtensionButton)
            return QProxyStyle::standardIcon(which, option, widget);
        // The menu bar's button for menus that do not fit, which these
        // windows' two short menus never need: two chevrons, ».
        QIcon icon;
        const QColor ink = (widget ? widget->palette() : standardPalette()).color(QPalette::ButtonText);
        for (int unit : {1, 2}) {
            QPixmap chevrons(16 * unit, 16 * unit);
            chevrons.fill(Qt::transparent);
            QPainter painter(&chevrons);
            for (int x : {4, 8})
                for (int i = 0; i <= 4; ++i) {
                    painter.fillRect((x + i) * unit, (3 + i) * unit, 2 * unit, unit, ink);
                    painter.fillRect((x + i) * unit, (12 - i) * unit, 2 * unit, unit, ink);
                }
            painter.end();
            icon.addPixmap(chevrons);
        }
        return icon;
    }
};

} // namespace

QStyle* plainFusion() { return new PlainFusion; }

// The window icon from the Windows icon built into the program, not from
// the PNGs. Its images are 32-bit ones, each a bitmap's header, its rows
// bottom first in Qt's own ARGB32 order, and a mask that the alpha makes
// needless.
QIcon windowIcon()
{
    QFile file(QStringLiteral(":/covarella/covarella.ico"));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QByteArray ico = file.readAll();
    const auto* bytes = reinterpret_cast<const uchar*>(ico.constData());
    auto number = [&](qsizetype at, int size) {
        quint32 value = 0;
        for (int i = size - 1; i >= 0; --i)
            value = value << 8 | bytes[at + i];
        return qsizetype(value);
    };
    QIcon icon;
    const qsizetype count = ico.size() >= 6 ? number(4, 2) : 0;
    for (qsizetype entry = 6; entry < 6 + 16 * count && entry + 16 <= ico.size(); entry += 16) {
        const qsizetype at = number(entry + 12, 4);
        // Only the plain images: the largest comes as a PNG, which the
        // program does not decode (see above).
        if (at < 0 || at + 40 > ico.size() || number(at, 4) != 40)
            continue;
        const qsizetype width = number(at + 4, 4), height = number(at + 8, 4) / 2;
        if (number(at + 14, 2) != 32 || width <= 0 || width > 256 || height != width
            || at + 40 + width * height * 4 > ico.size())
            continue;
        const QImage image(bytes + at + 40, int(width), int(height), int(width * 4), QImage::Format_ARGB32);
        icon.addPixmap(QPixmap::fromImage(image.mirrored()));
    }
    return icon;
}

// A picture of few colours, such as the title and about pictures, drawn in
// strips of under 64 KB once converted: Qt converts each strip here, on this
// thread, where it would convert the whole picture on its thread pool.
void drawOnThisThread(QPainter& painter, const QImage& image)
{
    const int rows = std::max(1, (64 * 1024 / 4 - 1) / std::max(1, image.width()));
    for (int top = 0; top < image.height(); top += rows)
        painter.drawImage(0, top, image.copy(0, top, image.width(), std::min(rows, image.height() - top)));
}

// These windows are drawn rarely (shown, hovered, the focus moving on), and
// drawing their buttons and frames afresh then costs nothing a player sees.
void keepNoStyleImages() { QPixmapCache::setCacheLimit(0); }


// One of the formats Qt reads itself, read without loading (and keeping in
// memory) every image plugin on the system to ask it first.
QImage builtInImage(QIODevice* file, const char* format)
{
    QImageReader reader(file, format);
    reader.setAutoDetectImageFormat(false);
    return reader.read();
}

QImage builtInImage(const QString& file, const char* format)
{
    QImageReader reader(file, format);
    reader.setAutoDetectImageFormat(false);
    return reader.read();
}

} // namespace tk::qt
