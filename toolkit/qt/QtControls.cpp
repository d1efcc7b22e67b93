// SPDX-License-Identifier: MIT
#include "QtControls.h"

#include <QAccessibleWidget>
#include <QFrame>
#include <QImageReader>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPaintEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionFocusRect>

#include "../BmpCheck.h"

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
        if (picture != EmbeddedPicture::none)
            image = builtInImage(embeddedPicture(picture), "bmp");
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
        if (!image.isNull())
            QPainter(this).drawImage(0, 0, image);
    }

private:
    QImage image;
};

// A text box gives way to the window's menu shortcuts: by default it would
// take Ctrl+A (select all) and Ctrl+E (end of line) for itself.
class TextBox final : public QLineEdit {
public:
    TextBox(QWidget* parent, std::vector<QKeySequence> shortcuts) : QLineEdit(parent), shortcuts(std::move(shortcuts)) {}

protected:
    bool event(QEvent* event) override
    {
        if (event->type() == QEvent::ShortcutOverride) {
            const QKeySequence pressed(static_cast<QKeyEvent*>(event)->keyCombination());
            for (const QKeySequence& shortcut : shortcuts)
                if (pressed == shortcut) {
                    event->ignore();
                    return true;
                }
        }
        return QLineEdit::event(event);
    }

private:
    std::vector<QKeySequence> shortcuts;
};

// The picture box draws its picture itself, from an image it keeps: a
// picture of the same size as the last one (the chick, every few seconds)
// is decoded into the same pixels, with no allocation and no second copy
// for the screen.
class PictureBox final : public QFrame {
public:
    explicit PictureBox(QWidget* parent) : QFrame(parent)
    {
        setFrameStyle(QFrame::Panel | QFrame::Sunken);
        setFocusPolicy(Qt::StrongFocus);
        // Opaque: the box paints every pixel of its own, so a new picture
        // repaints the box alone, not the window behind it, and no pixel
        // is painted twice.
        setAttribute(Qt::WA_OpaquePaintEvent);
    }

    const QImage& picture() const { return image; }

    bool load(CheckedBmp& bmp)
    {
        if (const std::optional<PictureSize> size = plainSize(bmp.headers())) {
            if (image.size() != QSize(size->width, size->height) || image.format() != QImage::Format_RGB32)
                image = QImage(size->width, size->height, QImage::Format_RGB32);
            if (image.isNull())
                return false;
            uchar* const pixels = image.bits();
            const auto stride = std::size_t(image.bytesPerLine());
            bmp.readRows([&](int first, int count, const std::uint8_t* rows) {
                copyPlainRows(bmp.headers(), first, count, rows, pixels, stride);
            });
        } else {
            const std::span<const std::uint8_t> file = bmp.whole();
            QImage other;
            if (!other.loadFromData(file.data(), static_cast<int>(file.size()), "BMP"))
                return false;
            image = std::move(other);
        }
        update(contentsRect());
        return true;
    }

protected:
    void paintEvent(QPaintEvent* event) override
    {
        QPainter painter(this);
        const QRect inside = contentsRect();
        const QRect picture = QRect(inside.topLeft(), image.size()) & inside;
        for (const QRect& ground : event->region() - picture)
            painter.fillRect(ground, palette().brush(backgroundRole()));
        drawFrame(&painter);
        painter.setClipRect(inside);
        painter.drawImage(inside.topLeft(), image);
        // The box takes the keyboard, so it shows when it has it.
        if (!hasFocus())
            return;
        QStyleOptionFocusRect mark;
        mark.initFrom(this);
        mark.rect = inside.adjusted(2, 2, -2, -2);
        style()->drawPrimitive(QStyle::PE_FrameFocusRect, &mark, &painter, this);
    }
    void focusInEvent(QFocusEvent* event) override
    {
        QFrame::focusInEvent(event);
        update();
    }
    void focusOutEvent(QFocusEvent* event) override
    {
        QFrame::focusOutEvent(event);
        update();
    }

private:
    QImage image;
};

} // namespace

QWidget* makeClientArea(QWidget* parent, std::optional<Colour> background, EmbeddedPicture picture)
{
    return new ClientArea(parent, background, picture);
}

QLineEdit* makeTextBox(QWidget* parent, std::vector<QKeySequence> shortcuts)
{
    return new TextBox(parent, std::move(shortcuts));
}

QWidget* makePictureBox(QWidget* parent) { return new PictureBox(parent); }

bool showPicture(QWidget* box, CheckedBmp& bmp) { return static_cast<PictureBox*>(box)->load(bmp); }

QImage shownPicture(const QWidget* box)
{
    auto* picture = dynamic_cast<const PictureBox*>(box);
    return picture ? picture->picture() : QImage();
}

// The box is the pet itself, so it is an image throughout, named by what it
// shows.
QAccessibleInterface* pictureBoxAccessible(QObject* object)
{
    if (auto* box = dynamic_cast<PictureBox*>(object))
        return new QAccessibleWidget(box, QAccessible::Graphic);
    return nullptr;
}

// One of the formats Qt reads itself, read without loading (and keeping in
// memory) every image plugin on the system to ask it first.
QImage builtInImage(const QString& file, const char* format)
{
    QImageReader reader(file, format);
    reader.setAutoDetectImageFormat(false);
    return reader.read();
}

} // namespace tk::qt
