// SPDX-License-Identifier: MIT
#include "QtControls.h"

#include <QAccessibleWidget>
#include <QBuffer>
#include <QFrame>
#include <QImageReader>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPaintEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionFocusRect>

#include <algorithm>
#include <utility>

#include "../BmpCheck.h"
#include "QtFootprint.h"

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
        QPainter painter(this);
        drawOnThisThread(painter, image);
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

// The picture box holds the picture it was last given until it is given
// another: a paint draws that picture and reads no file, so no focus mark,
// expose or new scale can fail or change what is shown.
class PictureBox final : public QFrame {
public:
    explicit PictureBox(QWidget* parent) : QFrame(parent)
    {
        setFrameStyle(QFrame::Panel | QFrame::Sunken);
        setFocusPolicy(Qt::StrongFocus);
        // Opaque: the box paints every pixel of its own, so a new picture
        // repaints the box alone, not the window behind it.
        setAttribute(Qt::WA_OpaquePaintEvent);
    }

    void hold(QImage picture)
    {
        held = std::move(picture);
        update(contentsRect());
    }

protected:
    void paintEvent(QPaintEvent* event) override
    {
        QPainter painter(this);
        drawFrame(&painter);
        const QRect inside = contentsRect();
        painter.setClipRect(inside);
        // At its own size from the top-left corner, cut off by the box; on
        // a denser screen Qt scales it as it does everything else.
        painter.drawImage(inside.topLeft(), held);
        const QRect shown = QRect(inside.topLeft(), held.size()) & inside;
        for (const QRect& ground : event->region() - shown)
            painter.fillRect(ground, palette().brush(backgroundRole()));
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
    QImage held; // null before the first picture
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

void holdPicture(QWidget* box, QImage picture) { static_cast<PictureBox*>(box)->hold(std::move(picture)); }

QImage pictureImage(const CheckedBmp& bmp)
{
    const BmpHeader& h = bmp.header;
    if (h.plain()) {
        QImage image(int(h.width), int(h.height), QImage::Format_RGB32);
        if (!image.isNull())
            copyPlain(bmp.header, bmp.bytes, image.bits(), std::size_t(image.bytesPerLine()));
        return image;
    }
    QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char*>(bmp.bytes.data()),
                                               qsizetype(bmp.bytes.size()));
    QBuffer file(&bytes);
    return builtInImage(&file, "bmp");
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
