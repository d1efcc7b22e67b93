// SPDX-License-Identifier: MIT
// The yardstick of the benchmarks, not part of the game: the barest window
// Qt makes, with one OK button, to measure the game's costs against.
#include <QApplication>
#include <QPushButton>
#include <QWidget>

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    QWidget window;
    window.setWindowTitle(QStringLiteral("Covarella"));
    window.setGeometry(126, 17, 398, 400);
    QPushButton ok(QStringLiteral("OK"), &window);
    ok.setGeometry(144, 344, 65, 33);
    window.show();
    return QApplication::exec();
}
