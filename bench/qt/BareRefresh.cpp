// SPDX-License-Identifier: MIT
// The yardstick of the refresh benchmark, not part of the game: the least a
// refresh that holds its picture can cost on Qt. The bare window, with its
// one OK button, and above the button a box that, every PERIOD milliseconds,
// reads a picture file whole afresh into page-aligned memory, converts its
// pixels with the game's own loop into a new image that it then holds, and
// repaints itself from it. No check, no platform decoder, no accessible
// name. Two files in turn, COUNT times, then it ends. The files must be
// plain 24- or 32-bit pictures, as the game's are.
// Usage: bare-refresh COUNT PERIOD FILE FILE
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QPushButton>
#include <QTimer>
#include <QWidget>

#include <cstdlib>
#include <memory>
#include <new>
#include <span>

#include "toolkit/BmpCheck.h"

namespace {

constexpr std::size_t page = 4096, most = 1 << 20;

class Box final : public QWidget {
public:
    explicit Box(QWidget* parent) : QWidget(parent)
    {
        setAttribute(Qt::WA_OpaquePaintEvent);
        setGeometry(19, 53, 404, 340); // the pet window's picture box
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
    if (argc < 5)
        return 2;
    const int count = std::atoi(argv[1]), period = std::atoi(argv[2]);
    const char* files[2] = {argv[3], argv[4]};
    QWidget window;
    window.setWindowTitle(QStringLiteral("Covarella"));
    window.setGeometry(126, 17, 551, 413 + 22); // the pet window's client area and its menu bar
    QPushButton ok(QStringLiteral("OK"), &window);
    ok.setGeometry(144, 400, 65, 30);
    Box box(&window);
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
        const std::optional<tk::BmpHeader> header = tk::bmpHeader(file);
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
