// SPDX-License-Identifier: MIT
#include "QtControls.h"

#include <QAccessibleWidget>
#include <QImageReader>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QStyleOptionFocusRect>
#include <QStylePainter>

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

class PictureBox final : public QLabel {
public:
    explicit PictureBox(QWidget* parent) : QLabel(parent)
    {
        setFrameStyle(QFrame::Panel | QFrame::Sunken);
        setAlignment(Qt::AlignLeft | Qt::AlignTop);
        setFocusPolicy(Qt::StrongFocus);
        // Opaque: a new picture repaints the box alone, not the frame and
        // the window behind it.
        setAutoFillBackground(true);
    }

protected:
    // The box takes the keyboard, so it shows when it has it.
    void paintEvent(QPaintEvent* event) override
    {
        QLabel::paintEvent(event);
        if (!hasFocus())
            return;
        QStylePainter painter(this);
        QStyleOptionFocusRect mark;
        mark.initFrom(this);
        mark.rect = contentsRect().adjusted(2, 2, -2, -2);
        painter.drawPrimitive(QStyle::PE_FrameFocusRect, mark);
    }
    void focusInEvent(QFocusEvent* event) override
    {
        QLabel::focusInEvent(event);
        update();
    }
    void focusOutEvent(QFocusEvent* event) override
    {
        QLabel::focusOutEvent(event);
        update();
    }
};

} // namespace

// The game's own pictures are uncompressed 24-bit files, and every file in
// colour masks comes here as plain 32-bit pixels: these go straight into the
// screen's format in one pass, with no second copy. Anything else is left
// to Qt's reader, which is slower, but only for pictures the game never has.
QImage plainImage(std::span<const std::uint8_t> bmp)
{
    const std::optional<PictureSize> size = plainSize(bmp);
    if (!size)
        return {};
    QImage image(size->width, size->height, QImage::Format_RGB32);
    if (!image.isNull())
        copyPlainPixels(bmp, image.bits(), std::size_t(image.bytesPerLine()));
    return image;
}



QWidget* makeClientArea(QWidget* parent, std::optional<Colour> background, EmbeddedPicture picture)
{
    return new ClientArea(parent, background, picture);
}

QLineEdit* makeTextBox(QWidget* parent, std::vector<QKeySequence> shortcuts)
{
    return new TextBox(parent, std::move(shortcuts));
}

QLabel* makePictureBox(QWidget* parent) { return new PictureBox(parent); }

// A label says "image" only while it holds a pixmap; the box is the pet
// itself, so it is an image throughout, named by what it shows.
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
