#pragma once

#include <QLibrary>
#include <QString>
#include <QStringList>

#include <memory>

class QMessageBox;

namespace pw {

// The resource library pwres, loaded by name once at start-up, before the first window, and freed
// when the application object goes away. While it is loaded its bundle answers every lookup of
// pw::Resources.
class ResourceLibrary {
public:
    explicit ResourceLibrary(QString baseName = QStringLiteral("pwres"));
    ~ResourceLibrary();
    ResourceLibrary(const ResourceLibrary&) = delete;
    ResourceLibrary& operator=(const ResourceLibrary&) = delete;

    // Folders tried in order: the program's own folder, then the build's lib folder beside it;
    // after them the system's library search.
    QStringList searchDirs() const { return m_dirs; }
    void setSearchDirs(const QStringList& dirs) { m_dirs = dirs; }

    // True when the library is loaded and its bundle is registered. A library of that name that
    // brings no bundle is refused and freed again.
    bool load();
    // load(); on failure the critical-error box (createLoadFailureBox) is shown modally.
    bool loadOrWarn();
    void unload();
    bool isLoaded() const { return m_loaded; }
    // The file that was loaded, empty while nothing is.
    QString fileName() const;
    QString errorString() const { return m_error; }

    // The box shown when the library cannot be loaded: exclamation icon, no owner window.
    // Its two texts belong to the program, not to the library that is missing.
    static std::unique_ptr<QMessageBox> createLoadFailureBox();

private:
    QString m_baseName;
    QStringList m_dirs;
    QLibrary m_library;
    bool m_loaded = false;
    QString m_error;
};

} // namespace pw
