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

// Texts of Qt that its Czech translation leaves out: the types the file dialogs show for folders
// and drives.
class MissingQtTexts : public QTranslator {
public:
    using QTranslator::QTranslator;
    bool isEmpty() const override { return false; }
    QString translate(const char* context, const char* source, const char*, int) const override {
        if (qstrcmp(context, "QAbstractFileIconProvider") != 0)
            return {};
        static const struct {
            const char* source;
            const char* text;
        } kTexts[] = {{"Folder", "Složka"}, {"Drive", "Jednotka"}, {"Unknown", "neznámý"}};
        for (const auto& t : kTexts)
            if (qstrcmp(source, t.source) == 0)
                return QString::fromUtf8(t.text);
        return {};
    }
};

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
    QCoreApplication::installTranslator(new MissingQtTexts(QCoreApplication::instance()));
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
