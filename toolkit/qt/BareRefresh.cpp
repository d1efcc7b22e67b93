// SPDX-License-Identifier: MIT
// The yardstick of the refresh benchmark, not part of the game: the least a
// refresh can cost on Qt. A bare window whose box, on every tick of a 1 ms
// timer, reads a picture file whole afresh and repaints itself with an
// image already in the screen's format. No check, no conversion, no
// accessible name. Two files in turn, COUNT times, then it ends.
// Usage: bare-refresh COUNT FILE FILE
#include <fcntl.h>
#include <unistd.h>

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QTimer>
#include <QWidget>

#include <vector>

namespace {

class Box final : public QWidget {
public:
    explicit Box(QWidget* parent) : QWidget(parent), image(404, 340, QImage::Format_RGB32)
    {
        image.fill(0xFFC0C0C0);
        setAttribute(Qt::WA_OpaquePaintEvent);
        setGeometry(19, 53, image.width(), image.height());
    }
    void next(int done)
    {
        image.scanLine(0)[(done % 400) * 4] ^= 0xFF; // something new to show each time
        repaint();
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

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    if (argc < 4)
        return 2;
    const int count = QString::fromLocal8Bit(argv[1]).toInt();
    const char* files[2] = {argv[2], argv[3]};
    QWidget window;
    window.setWindowTitle(QStringLiteral("Covarella"));
    window.setGeometry(126, 17, 460, 440);
    Box box(&window);
    std::vector<char> buffer(1 << 20);
    int done = 0;
    QTimer timer;
    QObject::connect(&timer, &QTimer::timeout, [&] {
        if (done == count)
            return QApplication::quit();
        if (const int fd = open(files[done % 2], O_RDONLY | O_CLOEXEC); fd >= 0) {
            while (read(fd, buffer.data(), buffer.size()) > 0) {
            }
            close(fd);
        }
        box.next(done++);
    });
    timer.start(1);
    window.show();
    return QApplication::exec();
}
