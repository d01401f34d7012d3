#include "platform/ui/QtTranslations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

#include <clocale>
#include <optional>

namespace pw {

namespace {

const char* const kLocaleVariable = "LC_ALL";

// The user's own value of the variable while the program's stands in for it.
std::optional<QByteArray>& savedLocaleVariable() {
    static std::optional<QByteArray> saved;
    return saved;
}

bool& localeBegun() {
    static bool begun = false;
    return begun;
}

} // namespace

bool installQtTranslations() {
    static QTranslator* installed = nullptr;
    if (installed)
        return true;
    auto* translator = new QTranslator(QCoreApplication::instance());
    if (!translator->load(QLocale(QLocale::Czech, QLocale::CzechRepublic), QStringLiteral("qtbase"),
                          QStringLiteral("_"), QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        delete translator;
        return false;
    }
    QCoreApplication::installTranslator(translator);
    installed = translator;
    return true;
}

void beginCzechLocale() {
    if (localeBegun())
        return;
    localeBegun() = true;
    savedLocaleVariable() =
        qEnvironmentVariableIsSet(kLocaleVariable) ? std::optional(qgetenv(kLocaleVariable)) : std::nullopt;
    qputenv(kLocaleVariable, "cs_CZ.UTF-8");
}

void endCzechLocale() {
    QLocale::setDefault(QLocale(QLocale::Czech, QLocale::CzechRepublic));
    // Read now, while the environment still names Czech: Qt keeps what it read.
    (void)QLocale::system().name();
    if (localeBegun()) {
        if (savedLocaleVariable())
            qputenv(kLocaleVariable, *savedLocaleVariable());
        else
            qunsetenv(kLocaleVariable);
        localeBegun() = false;
    }
    std::setlocale(LC_NUMERIC, "C");
}

} // namespace pw
