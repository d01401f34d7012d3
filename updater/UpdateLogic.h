#pragma once

#include "updater/Installer.h"

#include <QString>
#include <QUrl>

#include <functional>

namespace pw {
class Registry;
}

namespace pwupdate {

inline constexpr char16_t kCabinetName[] = u"pw2sp1velto.cab";
inline constexpr char16_t kReadmeName[] = u"SP1_Readme.txt";
inline constexpr char16_t kEditionName[] = u"Velto";
inline constexpr char16_t kMainAppPath[] = u"MainAppPath";
inline constexpr char16_t kCurrentVersion[] = u"CurrentVersion";
// The extraction folder in the temporary folder: this prefix and six characters of its own.
inline constexpr char16_t kExtractPrefix[] = u"pwupdate-";
// The file that marks an extraction folder as the updater's own: a folder of another kind with a
// name of that shape is never removed.
inline constexpr char16_t kExtractMarker[] = u".pwupdate-extraction";

// What the updater needs of the world; tests give their own.
struct UpdateEnvironment {
    pw::Registry* registry = nullptr;
    QString servicePackFolder;                   // where the cabinet lies: beside the program
    std::function<void(const QString&)> message; // an OK message box
    std::function<void()> showStatus;            // the texts changed: show them now
    std::function<bool(const QUrl&)> openUrl;    // the desktop's handler for the readme
    InstallFault fault;                          // test hook for the file copy
};

// The values and decisions of the update dialog, without the dialog: the dialog shows the texts
// and the enable states and sends the two commands here.
class C_UpdateLogic {
public:
    explicit C_UpdateLogic(UpdateEnvironment environment);

    // Title and texts, then the installation check that enables Install; then removes what an
    // interrupted run left behind.
    void OnInitDialog();
    // Reads the installed version and the installation folder; false (with its message and the
    // status "cannot update") when there is nothing to update.
    bool CheckInstallation();
    // The Install command: runs to the end; afterwards finished() is true and the dialog ends.
    void OnInstall();

    QString m_strTitle;
    QString m_strTarget;
    QString m_strInstalled;
    QString m_strInstallDir;
    QString m_strStatus;
    QString m_strTargetVersion;

    bool installEnabled() const { return installEnabled_; }
    bool closeEnabled() const { return closeEnabled_; }
    bool installing() const { return installing_; }
    bool finished() const { return finished_; }

private:
    void message(const QString& text);
    void showStatus();
    void refuse(const QString& reason, const QList<UnrestoredFile>& unrestored = {});
    void removeInterruptedRun();
    bool settingsWritable() const;
    bool recordVersion();

    UpdateEnvironment env_;
    bool installEnabled_ = false;
    bool closeEnabled_ = true;
    bool installing_ = false;
    bool finished_ = false;
};

} // namespace pwupdate
