// SPDX-License-Identifier: MIT
// The picture box: the picture it holds, made from a checked file, and a
// focus mark when it has the keyboard.
#include "QtControls.h"

#include <QAccessibleWidget>
#include <QFrame>
#include <QPaintEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionFocusRect>

#include <utility>


namespace tk::qt {

namespace {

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
        // The box takes the keyboard, so it shows when it has it (Qt paints
        // a widget anew as the focus comes and goes).
        if (!hasFocus())
            return;
        QStyleOptionFocusRect mark;
        mark.initFrom(this);
        mark.rect = inside.adjusted(2, 2, -2, -2);
        style()->drawPrimitive(QStyle::PE_FrameFocusRect, &mark, &painter, this);
    }

private:
    QImage held; // null before the first picture
};

} // namespace

QWidget* makePictureBox(QWidget* parent) { return new PictureBox(parent); }

void holdPicture(QWidget* box, QImage picture) { static_cast<PictureBox*>(box)->hold(std::move(picture)); }

// A picture box is an image throughout, before its first picture too,
// named by what it shows.
QAccessibleInterface* pictureBoxAccessible(QObject* object)
{
    if (auto* box = dynamic_cast<PictureBox*>(object))
        return new QAccessibleWidget(box, QAccessible::Graphic);
    return nullptr;
}

} // namespace tk::qt
