// On Linux there are no drive letters: the picture folder "\covarella\" is
// share/covarella beside the executable's bin folder, so the game runs from
// the build tree and from any install prefix alike.
#include <QCoreApplication>

#include <algorithm>

#include "../Pictures.h"

namespace tk::platform {

PictureFile pictureFile(std::string_view rootRelativePath)
{
    std::string relative(rootRelativePath);
    std::replace(relative.begin(), relative.end(), '\\', '/');
    relative.erase(0, relative.find_first_not_of('/'));
    const std::filesystem::path bin = QCoreApplication::applicationDirPath().toStdString();
    const std::filesystem::path file = (bin.parent_path() / "share" / relative).lexically_normal();
    return {file, file.string()};
}

} // namespace tk::platform
