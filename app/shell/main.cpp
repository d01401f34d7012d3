#include "app/shell/application/PWApp.h"
#include "platform/ui/QtTranslations.h"

#include <QApplication>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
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
