#pragma once

#include <QString>
#include <QStringList>

#include <functional>

namespace pw {

// The files the program ships (tips, the splash picture, the paper list, the help pages, the
// example form) are found through this one lookup. Folders are tried in order: the installed data
// folder beside the program (<program>/../share/pagewright), a "data" folder beside the program,
// then the source tree's data folder of the build.
QStringList dataDirs();
// Replaces the folders (tests); an empty list restores the defaults.
void setDataDirs(const QStringList& dirs);
// The full path of a shipped file (name may hold subfolders, "help/18000.html"); empty when no
// folder holds it.
QString dataFile(const QString& name);

// Opens the help page of a context id (help/<id>.html) in the desktop's browser. A missing page,
// or one the desktop cannot show, gets a message box and answers false.
bool openHelpTopic(int contextId);
// A page of the help folder by its file name ("index.html", the contents).
bool openHelpPage(const QString& page);
// The function that opens a page (tests record instead of opening a browser). Returns the
// previous one; an empty function restores the desktop's.
using UrlOpener = std::function<bool(const QString& path)>;
UrlOpener setHelpOpener(UrlOpener opener);

} // namespace pw
