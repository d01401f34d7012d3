/*
 * Finds and loads the shared library that carries the resource bundle, and keeps the parsed data
 * of Resources in step with it. load tries the search folders and then the bare name, accepts the
 * library only if the bundle can be seen, and unload undoes this. The cache is emptied on both
 * ways, so nothing read in one state answers in the next.
 */
#include "platform/ui/ResourceLibrary.h"

#include "platform/ui/Resources.h"

#include <QCoreApplication>
#include <QDir>
#include <QMessageBox>

namespace pw {

ResourceLibrary::ResourceLibrary(QString baseName) : m_baseName(std::move(baseName)) {
    const QString appDir = QCoreApplication::applicationDirPath();
    m_dirs = {appDir, QDir::cleanPath(appDir + QStringLiteral("/../lib"))};
}

ResourceLibrary::~ResourceLibrary() {
    unload();
}

bool ResourceLibrary::load() {
    if (m_loaded)
        return true;
    QStringList candidates;
    for (const QString& dir : std::as_const(m_dirs))
        candidates << QDir(dir).filePath(m_baseName);
    candidates << m_baseName;

    m_error.clear();
    for (const QString& candidate : std::as_const(candidates)) {
        m_library.setFileName(candidate);
        if (m_library.load())
            break;
        // The first candidate's error is kept; later failures do not replace it.
        if (m_error.isEmpty())
            m_error = m_library.errorString();
    }
    if (!m_library.isLoaded())
        return false;

    // A lookup made before the library was there has marked its file as read, with nothing in it.
    // Clearing makes it read again.
    Resources::clearCache();
    if (!Resources::available()) {
        m_error = QStringLiteral("%1 holds no resource bundle").arg(m_library.fileName());
        m_library.unload();
        return false;
    }
    m_error.clear();
    m_loaded = true;
    return true;
}

bool ResourceLibrary::loadOrWarn() {
    if (load())
        return true;
    createLoadFailureBox()->exec();
    return false;
}

void ResourceLibrary::unload() {
    if (!m_loaded)
        return;
    // Nothing parsed from the bundle may outlive it.
    Resources::clearCache();
    m_library.unload();
    m_loaded = false;
}

QString ResourceLibrary::fileName() const {
    return m_loaded ? m_library.fileName() : QString();
}

std::unique_ptr<QMessageBox> ResourceLibrary::createLoadFailureBox() {
    auto box =
        std::make_unique<QMessageBox>(QMessageBox::Warning, QStringLiteral("Kritická chyba !"),
                                      QStringLiteral("Nelze nahrát knihovnu PWRES.DLL"), QMessageBox::Ok);
    return box;
}

} // namespace pw
