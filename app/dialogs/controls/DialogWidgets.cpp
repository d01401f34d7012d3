/*
 * Registers one factory per control class with the template loader, so that a template naming the
 * class gets the real widget, created under the parent the loader passes in.
 */
#include "app/dialogs/controls/DialogWidgets.h"

#include "app/dialogs/controls/ColourPicker.h"
#include "app/dialogs/controls/LineListBox.h"

#include "platform/ui/UiLoader.h"

void RegisterDialogWidgets() {
    // The static's initialiser runs on the first call only, so later calls register nothing again.
    static const bool done = [] {
        pw::UiLoader::registerWidget(QStringLiteral("CColourPicker"),
                                     [](QWidget* parent) { return new CColourPicker(parent); });
        pw::UiLoader::registerWidget(QStringLiteral("C_LineListBox"),
                                     [](QWidget* parent) { return new C_LineListBox(parent); });
        pw::UiLoader::registerWidget(QStringLiteral("C_SizeListBox"),
                                     [](QWidget* parent) { return new C_SizeListBox(parent); });
        return true;
    }();
    (void)done;
}
