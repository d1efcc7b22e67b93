// SPDX-License-Identifier: MIT
// The Qt run time: the application object with its Italian texts, the
// failure report and the end of the program.
#include <QAccessible>
#include <QApplication>
#include <QIcon>
#include <QLibraryInfo>
#include <QMessageBox>
#include <QTranslator>

#include <cstdio>
#include <cstdlib>
#include <mutex>

#include "version.h"
#include "../EditMenu.h"
#include "../Platform.h"
#include "QtControls.h"

namespace tk::qt {
QAccessibleInterface* windowRole(const QString& className, QObject* object); // QtWindow.cpp
}

namespace tk::platform {

namespace {

// Qt's own texts, in Italian whatever the system's language. Qt asks for
// one as it starts, its layout direction, and for the rest only when the
// player meets them: the speech line's context menu above all. Qt's Italian
// catalogue covers every text Qt may show, but searching it brings its pages
// into memory, so it must be opened only at the first text it is needed for:
// a player who never meets one keeps none of it. The table here is only the
// fallback, for a system without the catalogue.
class ItalianTexts final : public QTranslator {
public:
    QString translate(const char* context, const char* source, const char* disambiguation, int n) const override
    {
        if (qstrcmp(context, "QGuiApplication") == 0 && qstrcmp(source, "QT_LAYOUT_DIRECTION") == 0)
            return QStringLiteral("LTR");
        std::call_once(opened, [this] {
            found = catalogue.load(QStringLiteral("qtbase_it"), QLibraryInfo::path(QLibraryInfo::TranslationsPath));
        });
        if (found)
            return catalogue.translate(context, source, disambiguation, n);
        if (qstrcmp(context, "QLineEdit") != 0 && qstrcmp(context, "QWidgetTextControl") != 0)
            return {};
        for (const EditMenuItem& item : editMenu)
            if (item.english == source)
                return qt::qs(item.italian);
        return {};
    }
    bool isEmpty() const override { return false; }

private:
    mutable std::once_flag opened;
    mutable QTranslator catalogue;
    mutable bool found = false;
};

// The windows' icon at the sizes title bars and task bars show, drawn as the
// desktop's icons are. A launcher or task switcher that wants it larger finds
// the desktop entry's icon in the icon theme: Qt reads, converts and keeps
// every size a window icon has, so the window's stops at 64 pixels.
QIcon windowIcon()
{
    QIcon icon;
    for (int size : {16, 24, 32, 48, 64})
        icon.addFile(QStringLiteral(":/covarella/icons/covarella-%1.png").arg(size), QSize(size, size));
    return icon;
}

// Qt ends the process itself, with exit(1), when the connection to the
// display breaks under the event loop: the one way the program may end in
// the middle of its run. The player is told which display went.
bool running = false;

void sayIfTheDisplayWent()
{
    if (!running)
        return;
    const bool wayland = QGuiApplication::platformName() == QLatin1String("wayland");
    const QByteArray display = wayland ? qgetenv("WAYLAND_DISPLAY") : qgetenv("DISPLAY");
    std::fprintf(stderr, "Covarella: il collegamento con lo schermo \"%s\" si è interrotto; il gioco termina.\n",
                 display.isEmpty() && wayland ? "wayland-0" : display.constData());
}

class QtRunTime final : public RunTime {
public:
    QtRunTime()
    {
        static const bool told = std::atexit(sayIfTheDisplayWent) == 0;
        (void)told;
        QApplication::setApplicationName(QStringLiteral(COVARELLA_INTERNAL_NAME));
        QApplication::setApplicationVersion(QStringLiteral(COVARELLA_VERSION_TEXT));
        QApplication::setOrganizationName(QStringLiteral(COVARELLA_COMPANY_NAME));
        QApplication::setWindowIcon(windowIcon());
        QApplication::setDesktopFileName(QStringLiteral(COVARELLA_APP_ID)); // the Wayland app id
        QApplication::setQuitOnLastWindowClosed(false); // the toolkit counts loaded windows itself
        // Qt forgets its factories with each application object.
        QAccessible::installFactory(qt::windowRole);
        QApplication::installTranslator(&italian);
        qt::followTheKeyboard();
    }

    ~QtRunTime() override { QAccessible::removeFactory(qt::windowRole); }

    int run() override
    {
        running = true;
        const int status = QApplication::exec();
        running = false;
        return status;
    }

private:
    // The program takes no command line: Qt sees only the program's name,
    // the desktop entry's, which Qt makes the window's X11 class (its
    // instance part), so that docks and task switchers find the entry.
    int argc = 1;
    char name[sizeof COVARELLA_APP_ID] = COVARELLA_APP_ID;
    char* argv[2] = {name, nullptr};
    QApplication app{argc, argv};
    ItalianTexts italian;
};

} // namespace

std::unique_ptr<RunTime> startRunTime() { return std::make_unique<QtRunTime>(); }

void showFailure(const std::string& caption, const std::string& message) noexcept
{
    std::fprintf(stderr, "%s\n", message.c_str());
    QMessageBox box(QMessageBox::Critical, QString::fromStdString(caption), QString::fromStdString(message),
                    QMessageBox::Ok, QApplication::activeWindow());
    box.setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard); // to copy and send on
    box.exec();
}

void quit(int status) noexcept { QCoreApplication::exit(status); }

} // namespace tk::platform
