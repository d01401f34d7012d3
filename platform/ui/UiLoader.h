#pragma once

#include <QFont>
#include <QHash>
#include <QRect>
#include <QSize>
#include <QString>
#include <QUiLoader>
#include <QWidget>

#include <functional>
#include <stdexcept>

class QIODevice;

namespace pw {

// Builds dialog templates (.ui files). Widgets of our own are created through factories that
// their libraries register by class name; every other class is Qt's.
//
// A template may give geometry in dialog units: a QRect property "dlu" (not a Qt property) on the
// template or on any of its widgets. One horizontal unit is a quarter of the average character
// width of the dialog's font, one vertical unit an eighth of its line height, so a template keeps
// its proportions with every font.
class UiLoader : public QUiLoader {
public:
    using Factory = std::function<QWidget*(QWidget* parent)>;

    explicit UiLoader(QObject* parent = nullptr);

    static void registerWidget(const QString& className, Factory factory);
    static void unregisterWidget(const QString& className);

    QWidget* createWidget(const QString& className, QWidget* parent = nullptr,
                          const QString& name = QString()) override;

    // load() followed by the dialog-unit geometry. nullptr when the file does not load.
    QWidget* loadTemplate(QIODevice* device, QWidget* parent = nullptr);

    // Pixels per 4 horizontal and per 8 vertical dialog units: the average width of the 52 Latin
    // letters, rounded, and the font's line height.
    static QSize dialogBaseUnits(const QFont& font);
    // Rounds each coordinate to the nearest pixel, halves away from zero.
    static QRect dialogUnitsToPixels(const QRect& dlu, QSize baseUnits);
    static void applyDialogUnits(QWidget* root);

private:
    static QHash<QString, Factory>& factories();
};

// A control of a loaded template, found by its control id (objectName "c" + id).
template <class T = QWidget>
T* findControl(const QWidget* dialog, int id) {
    return dialog ? dialog->findChild<T*>(QStringLiteral("c%1").arg(id)) : nullptr;
}

// Thrown when a template lacks a control that the code binds: a mismatch between the template and
// the code, never a condition of the user's data.
class MissingControl : public std::logic_error {
public:
    MissingControl(const QString& dialog, int id)
        : std::logic_error(QStringLiteral("dialog %1 has no control %2 of the expected class")
                               .arg(dialog)
                               .arg(id)
                               .toStdString()) {}
};

template <class T = QWidget>
T* control(const QWidget* dialog, int id) {
    if (T* c = findControl<T>(dialog, id))
        return c;
    throw MissingControl(dialog ? dialog->objectName() : QStringLiteral("(none)"), id);
}

} // namespace pw
