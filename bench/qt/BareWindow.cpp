// SPDX-License-Identifier: MIT
// The yardstick of the start benchmark, not part of the game: the title
// window as a plain Qt program makes it, the same embedded title picture
// drawn at its corner and one OK button.
#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QPushButton>
#include <QWidget>

namespace {

class Title final : public QWidget {
public:
    Title() : picture(QImage(QStringLiteral(":/bare/title.bmp")).convertToFormat(QImage::Format_RGB32)) {}

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.drawImage(0, 0, picture);
    }

private:
    QImage picture;
};

} // namespace

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    Title window;
    window.setWindowTitle(QStringLiteral("Covarella"));
    window.setGeometry(126, 17, 398, 400);
    QPushButton ok(QStringLiteral("OK"), &window);
    ok.setGeometry(144, 344, 65, 33);
    window.show();
    return QApplication::exec();
}
