// The Qt run time: the application object, the windows it keeps loaded, the
// failure report and the end of the program.
#include <QApplication>
#include <QIcon>
#include <QMessageBox>
#include <QTranslator>

#include <cstdio>
#include <vector>

#include "../../assets/version.h"
#include "../Application.h"
#include "../Dispatch.h"
#include "QtWindow.h"

namespace tk {

namespace {

std::vector<std::unique_ptr<qt::QtWindow>> loadedWindows;
std::vector<std::unique_ptr<qt::QtWindow>> unloadedWindows;

// Qt's own texts the user can meet: the speech line's context menu.
class ItalianTexts final : public QTranslator {
public:
    QString translate(const char* context, const char* source, const char*, int) const override
    {
        static const std::pair<const char*, const char*> texts[] = {
            {"&Undo", "&Annulla"},  {"&Redo", "&Ripeti"}, {"Cu&t", "&Taglia"},
            {"&Copy", "&Copia"},    {"&Paste", "&Incolla"}, {"Delete", "Elimina"},
            {"Select All", "Seleziona tutto"},
        };
        if (qstrcmp(context, "QLineEdit") != 0 && qstrcmp(context, "QWidgetTextControl") != 0)
            return {};
        for (const auto& [english, italian] : texts)
            if (qstrcmp(source, english) == 0)
                return QString::fromUtf8(italian);
        return {};
    }
    bool isEmpty() const override { return false; }
};

void reapUnloaded()
{
    unloadedWindows.clear();
    if (loadedWindows.empty() && !ending())
        end(0);
}

} // namespace

namespace qt {

QtWindow& adopt(std::unique_ptr<QtWindow> window)
{
    loadedWindows.push_back(std::move(window));
    return *loadedWindows.back();
}

void release(QtWindow& window)
{
    for (auto it = loadedWindows.begin(); it != loadedWindows.end(); ++it)
        if (it->get() == &window) {
            unloadedWindows.push_back(std::move(*it));
            loadedWindows.erase(it);
            break;
        }
    // Later, from the event loop: the handler that unloaded the window may be
    // running still, and may load another window before it ends.
    auto* marker = new QObject;
    QObject::connect(marker, &QObject::destroyed, [] { reapUnloaded(); });
    marker->deleteLater();
}

} // namespace qt

Window& load(const Layout& layout) { return qt::adopt(std::make_unique<qt::QtWindow>(layout)); }

struct Application::Impl {
    // The program takes no command line: Qt sees only the program's name.
    int argc = 1;
    char name[10] = "covarella";
    char* argv[2] = {name, nullptr};
    QApplication app{argc, argv};
    ItalianTexts italian;
};

Application::Application() : impl(std::make_unique<Impl>())
{
    QApplication::setApplicationName(QStringLiteral(COVARELLA_INTERNAL_NAME));
    QApplication::setApplicationVersion(QStringLiteral(COVARELLA_VERSION_TEXT));
    QApplication::setOrganizationName(QStringLiteral(COVARELLA_COMPANY_NAME));
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/covarella/covarella.ico")));
    QApplication::setDesktopFileName(QStringLiteral("covarella"));
    QApplication::setQuitOnLastWindowClosed(false); // we count loaded windows ourselves
    QApplication::installTranslator(&impl->italian);
}

Application::~Application()
{
    loadedWindows.clear();
    unloadedWindows.clear();
}

int Application::run() { return QApplication::exec(); }

namespace platform {

void showFailure(const std::string& caption, const std::string& message) noexcept
{
    std::fprintf(stderr, "%s\n", message.c_str());
    QMessageBox box(QMessageBox::Critical, QString::fromStdString(caption), QString::fromStdString(message),
                    QMessageBox::Ok, QApplication::activeWindow());
    box.setTextInteractionFlags(Qt::TextSelectableByMouse);
    box.exec();
}

void quit(int status) noexcept { QCoreApplication::exit(status); }

} // namespace platform

} // namespace tk
