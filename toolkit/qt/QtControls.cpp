// SPDX-License-Identifier: MIT
#include "QtControls.h"

#include <QAccessibleWidget>
#include <QFrame>
#include <QImageReader>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPaintEngine>
#include <QPaintEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionFocusRect>
#include <QTimer>

#include <algorithm>
#include <cstring>
#include <exception>
#include <functional>
#include <utility>

#include "../BmpCheck.h"
#include "../Dispatch.h"
#include "../Failure.h"
#include "../Platform.h"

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
        // The title and about pictures have 16 colours, which Qt converts
        // for every paint: a picture this big on its pool's threads, which
        // then keep their stacks and heaps for the rest of the run. Drawn
        // in strips of under 64 KB of converted pixels, it is converted
        // here, on this thread, as fast.
        QPainter painter(this);
        const int rows = std::max(1, (64 * 1024 / 4 - 1) / std::max(1, image.width()));
        for (int top = 0; top < image.height(); top += rows)
            painter.drawImage(0, top, image.copy(0, top, image.width(), std::min(rows, image.height() - top)));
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

// What a checked file holds, drawn a part at a time as it is read: plain
// pixels (the game's own) a band of rows at a time, converted in `band`
// (remade for a picture of another width); any other picture whole, decoded
// by Qt. `draw` is given each part, the picture's row where the part's top
// row goes, and the picture's size; with no `draw`, the file is only read
// through. False if Qt cannot read the picture; PictureError if the file
// ends too soon.
using DrawPart = std::function<void(const QImage& part, int top, QSize picture)>;

bool decode(CheckedBmp& bmp, QImage& band, const DrawPart& draw)
{
    if (const std::optional<PictureSize> size = plainSize(bmp.headers())) {
        const QSize picture(size->width, size->height);
        const int rows = screenBandRows(size->width);
        if (draw && (band.width() != size->width || band.height() != rows))
            band = QImage(size->width, rows, QImage::Format_RGB32);
        if (!draw || band.isNull()) {
            bmp.readRows([](int, int, const std::uint8_t*) {});
            return !draw;
        }
        readScreenBands(bmp, band.bits(), [&](int top, int count) {
            draw(QImage(band.constBits(), size->width, count, band.bytesPerLine(), QImage::Format_RGB32), top,
                 picture);
        });
        return true;
    }
    const std::span<const std::uint8_t> file = bmp.whole();
    QImage whole;
    if (!whole.loadFromData(file.data(), static_cast<int>(file.size()), "BMP"))
        return false;
    if (draw)
        draw(whole, 0, whole.size());
    return true;
}

// A plain picture painted whole into the window's backing store (every
// refresh of the pet's picture): widened there straight from the file, with
// no band in between to be copied in after. Only where the painter draws
// into an image at one pixel a pixel and the picture lies wholly in what is
// being painted; false, with nothing read, where it does not.
bool readIntoStore(QPainter& painter, CheckedBmp& bmp, const QRect& picture)
{
    QPaintEngine* engine = painter.paintEngine();
    if (!engine || engine->type() != QPaintEngine::Raster || !engine->paintDevice()
        || engine->paintDevice()->devType() != QInternal::Image
        || painter.deviceTransform().type() > QTransform::TxTranslate)
        return false;
    auto* store = static_cast<QImage*>(engine->paintDevice());
    const QRect target = painter.deviceTransform().mapRect(picture);
    const QRegion painted = engine->systemClip();
    // Shared, the image would be copied by bits() and the painter left
    // drawing into the old one.
    if ((store->format() != QImage::Format_RGB32 && store->format() != QImage::Format_ARGB32
         && store->format() != QImage::Format_ARGB32_Premultiplied)
        || !store->isDetached() || store->devicePixelRatio() != 1.0 || !store->rect().contains(target)
        || painted.isEmpty() || !(QRegion(target) - painted).isEmpty())
        return false;
    const auto stride = std::size_t(store->bytesPerLine());
    readScreenRows(bmp, store->bits() + stride * std::size_t(target.y()) + std::size_t(target.x()) * 4, stride);
    return true;
}

// The picture box keeps no pixels of its own: the window's backing store
// holds what it shows. A new picture is painted as it is read, straight into
// the store or a band at a time, and a later paint of the box (the focus
// mark coming or going, the window shown again) reads the file afresh. So a
// pet that lives for hours holds no second half megabyte, and a refresh
// writes each pixel once on its way to the screen.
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

    // The picture on show, read afresh, at its own size.
    QImage picture() const
    {
        if (!source)
            return {};
        CheckedBmp bmp = checkBmp(*source);
        QImage out, band;
        decode(bmp, band, [&](const QImage& part, int top, QSize picture) {
            if (part.size() == picture) {
                out = part.copy();
                return;
            }
            if (out.isNull())
                out = QImage(picture, part.format());
            for (int y = 0; y < part.height(); ++y)
                std::memcpy(out.scanLine(top + y), part.constScanLine(y), std::size_t(part.bytesPerLine()));
        });
        return out;
    }

    bool load(CheckedBmp& bmp, const platform::PictureFile& file)
    {
        arriving = &bmp;
        readable = true;
        repaint(contentsRect());
        if (arriving) {
            // Not painted: the window is hidden or minimised, and reads the
            // file again when it is shown. It is read through now all the
            // same, so that a bad one is reported now.
            arriving = nullptr;
            readable = decode(bmp, band, nullptr);
        }
        if (failure)
            std::rethrow_exception(std::exchange(failure, nullptr));
        if (readable)
            source = file;
        return readable;
    }

protected:
    void paintEvent(QPaintEvent* event) override
    {
        QPainter painter(this);
        drawFrame(&painter);
        const QRect inside = contentsRect();
        painter.setClipRect(inside);
        QRect shown(inside.topLeft(), QSize());
        const DrawPart draw = [&](const QImage& part, int top, QSize picture) {
            shown.setSize(picture);
            painter.drawImage(inside.topLeft() + QPoint(0, top), part);
        };
        // The pet's picture fits its box: straight into the store when it
        // can go there.
        auto show = [&](CheckedBmp& bmp) {
            if (const std::optional<PictureSize> size = plainSize(bmp.headers())) {
                const QRect picture(inside.topLeft(), QSize(size->width, size->height));
                if (inside.contains(picture) && readIntoStore(painter, bmp, picture)) {
                    shown = picture;
                    return true;
                }
            }
            return decode(bmp, band, draw);
        };
        if (CheckedBmp* bmp = std::exchange(arriving, nullptr)) {
            // A failure goes back to load(), which reports it.
            try {
                readable = show(*bmp);
            } catch (...) {
                failure = std::current_exception();
            }
        } else if (source) {
            try {
                CheckedBmp bmp = checkBmp(*source);
                if (!show(bmp))
                    throw PictureError(source->shown, "il file non è un'immagine leggibile");
            } catch (...) {
                // No handler to leave here: the report goes to the
                // dispatcher, as if from one.
                QTimer::singleShot(0, this, [failure = std::current_exception()] {
                    dispatch([&] { std::rethrow_exception(failure); });
                });
                shown = QRect();
            }
        }
        for (const QRect& ground : event->region() - (shown & inside))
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
    std::optional<platform::PictureFile> source; // of the picture on show
    // Kept: made afresh for every paint, its pages would be faulted in
    // anew each time the allocator gave them back.
    QImage band;
    CheckedBmp* arriving = nullptr; // a new picture, while load() paints it
    bool readable = true;
    std::exception_ptr failure;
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

bool showPicture(QWidget* box, CheckedBmp& bmp, const platform::PictureFile& file)
{
    return static_cast<PictureBox*>(box)->load(bmp, file);
}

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
