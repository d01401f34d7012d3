/*
 * Creates the Qt application between the two locale calls, names it, installs Qt's translations
 * and runs the program object, whose result is the exit code.
 */
#include "app/shell/application/PWApp.h"
#include "platform/ui/QtTranslations.h"

#include <QApplication>

int main(int argc, char** argv) {
    pw::beginCzechLocale();
    QApplication app(argc, argv);
    pw::endCzechLocale();
    QApplication::setOrganizationName(QStringLiteral("Korvalent"));
    QApplication::setApplicationName(QStringLiteral("Pagewright"));
    pw::installQtTranslations();
    int rc = 0;
    {
        C_PWApp pw;
        rc = pw.Run(QApplication::arguments());
    }
    return rc;
}
