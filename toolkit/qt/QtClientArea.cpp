// SPDX-License-Identifier: MIT
// The client area: the window's ground colour, and its picture when the
// layout gives one.
#include "QtControls.h"

#include <QPaintEvent>
#include <QPainter>
#include <QPalette>
#include <QWidget>

namespace tk::qt {

namespace {

QColor colour(Colour bgr) { return QColor(bgr & 0xFF, (bgr >> 8) & 0xFF, (bgr >> 16) & 0xFF); }

QString embeddedPicture(EmbeddedPicture picture)
{
    switch (picture) {
    case EmbeddedPicture::title: return QStringLiteral(":/covarella/title.bmp");
    case EmbeddedPicture::about: return QStringLiteral(":/covarella/about.bmp");
    case EmbeddedPicture::none: break;
    }
    return {};
}

// The client area: a flat colour and, where the layout gives one, a picture
// at its own size in the top-left corner, cut off by the window's edges.
class ClientArea final : public QWidget {
public:
    ClientArea(QWidget* parent, std::optional<Colour> background, EmbeddedPicture picture)
        : QWidget(parent)
    {
        // Read once, and held as read: with its palette, a quarter of the
        // memory of the screen's own format. The painter turns it into the
        // screen's colours line by line as it draws.
        if (picture != EmbeddedPicture::none)
            image = QImage(embeddedPicture(picture));
        if (background) {
            QPalette shades = palette();
            shades.setColor(QPalette::Window, colour(*background));
            setPalette(shades);
        }
        setAutoFillBackground(true);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.drawImage(0, 0, image);
    }

private:
    QImage image;
};

} // namespace

QWidget* makeClientArea(QWidget* parent, std::optional<Colour> background, EmbeddedPicture picture)
{
    return new ClientArea(parent, background, picture);
}

} // namespace tk::qt
