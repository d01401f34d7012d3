/*
 * Starts the updater: main creates the application object, whose InitInstance looks for the
 * cabinet beside the executable and runs the dialog's own event loop.
 */
#include "platform/Registry.h"
#include "updater/MessageBox.h"
#include "updater/UpdateDlg.h"

#include <QApplication>

namespace pwupdate {

// The program: one modal dialog; it ends when the dialog closes.
class C_UpdateApp : public QApplication {
public:
    C_UpdateApp(int& argc, char** argv) : QApplication(argc, argv) {
        setApplicationName(QStringLiteral("pwupdate"));
        setOrganizationName(QStringLiteral("Korvalent"));
    }

    int InitInstance() {
        // Declared before the dialog so that it outlives it; the environment carries only a
        // pointer.
        pw::Registry registry;
        UpdateEnvironment environment;
        environment.registry = &registry;
        environment.servicePackFolder = applicationDirPath();
        C_UpdateDlg dialog(std::move(environment));
        dialog.exec();
        // The exit code is 0 however the dialog ended.
        return 0;
    }
};

} // namespace pwupdate

int main(int argc, char** argv) {
    pwupdate::C_UpdateApp app(argc, argv);
    return app.InitInstance();
}
