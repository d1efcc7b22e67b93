// SPDX-License-Identifier: MIT
// The yardstick of the refresh benchmark, not part of the game: the least a
// refresh that holds its picture can cost on Qt. The bare window, with its
// one OK button, and above the button a box that, every PERIOD milliseconds,
// reads a picture file whole afresh into page-aligned memory, converts its
// pixels with the game's own loop into a new image that it then holds, and
// repaints itself from it. No check, no platform decoder, no accessible
// name. Two files in turn, COUNT times, then it ends. The files must be
// plain 24- or 32-bit pictures, as the game's are.
// With --controls the window also has the rest of the pet window's
// controls, Qt's own widgets as they come: a menu bar with two menus, five
// buttons, a frame (an etched box) around the box and the speech line with
// a need in it.
// It tells what Qt itself costs for such a window, apart from the game.
// Usage: bare-refresh [--controls] COUNT PERIOD FILE FILE
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QApplication>
#include <QFrame>
#include <QImage>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QPushButton>
#include <QTimer>
#include <QWidget>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <span>

#include "../PlainHeader.h"
#include "toolkit/PlainPixels.h"

namespace {

constexpr std::size_t page = 4096, most = 1 << 20;

class Box final : public QWidget {
public:
    Box(QWidget* parent, QPoint at) : QWidget(parent)
    {
        setAttribute(Qt::WA_OpaquePaintEvent);
        setGeometry(QRect(at, QSize(407, 343))); // the pet window's picture box
    }
    void hold(QImage picture)
    {
        held = std::move(picture);
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.drawImage(0, 0, held);
    }

private:
    QImage held;
};

struct Aligned {
    void operator()(std::uint8_t* p) const { ::operator delete[](p, std::align_val_t{page}); }
};

} // namespace

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    const bool controls = argc > 1 && std::strcmp(argv[1], "--controls") == 0;
    argc -= controls;
    argv += controls;
    if (argc < 5)
        return 2;
    const int count = std::atoi(argv[1]), period = std::atoi(argv[2]);
    const char* files[2] = {argv[3], argv[4]};
    QWidget window;
    window.setWindowTitle(QStringLiteral("Covarella"));
    window.setGeometry(126, 17, 551, 413 + 22); // the pet window's client area and its menu bar
    QPushButton ok(QStringLiteral("OK"), &window);
    ok.setGeometry(144, 400, 65, 30);
    QWidget* boxIn = &window;
    if (controls) {
        // At the pet window's places, in pixels at 96 dpi below the menu bar.
        ok.setText(QStringLiteral("Nascita"));
        ok.setGeometry(8, 22 + 24, 81, 41);
        for (int y : {104, 184, 264, 344})
            (new QPushButton(QStringLiteral("Nascita"), &window))->setGeometry(8, 22 + y, 81, 41);
        auto* bar = new QMenuBar(&window);
        bar->addMenu(QStringLiteral("Esci"))->addAction(QStringLiteral("Esci"));
        bar->addMenu(QStringLiteral("Informazioni"))->addAction(QStringLiteral("Informazioni sull' autore"));
        bar->setGeometry(0, 0, 551, 22);
        auto* frame = new QFrame(&window);
        frame->setFrameStyle(QFrame::Box | QFrame::Sunken);
        frame->setGeometry(120, 22, 425, 369);
        auto* speech = new QLineEdit(QStringLiteral("ho fame"), &window);
        speech->setGeometry(120, 22 + 376, 425, 33);
        speech->setFocus();
        boxIn = frame;
    }
    Box box(boxIn, controls ? QPoint(8, 16) : QPoint(19, 53));
    const std::unique_ptr<std::uint8_t[], Aligned> buffer(new (std::align_val_t{page}) std::uint8_t[most]);
    int done = 0;
    QTimer timer;
    QObject::connect(&timer, &QTimer::timeout, [&] {
        if (done == count)
            return QApplication::quit();
        std::size_t size = 0;
        if (const int fd = open(files[done++ % 2], O_RDONLY | O_CLOEXEC); fd >= 0) {
            for (ssize_t got; size < most && (got = read(fd, buffer.get() + size, most - size)) > 0;)
                size += std::size_t(got);
            close(fd);
        }
        const std::span<const std::uint8_t> file(buffer.get(), size);
        const std::optional<tk::BmpHeader> header = plainHeader(file);
        if (!header || !header->plain())
            return QApplication::exit(1);
        QImage picture(int(header->width), int(header->height), QImage::Format_RGB32);
        tk::copyPlain(*header, file, picture.bits(), std::size_t(picture.bytesPerLine()));
        box.hold(std::move(picture));
    });
    timer.start(period);
    window.show();
    return QApplication::exec();
}
