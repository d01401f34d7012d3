#pragma once

class QDialog;
class QPushButton;
class QTabWidget;

// What the tabbed sheets of the dialogs share: the tabs above a row of OK, Cancel and Help at the
// right (control ids 1, 2 and 9), the sheet sized to what it holds, OK accepting and Cancel
// rejecting. The sheet connects Help itself.
struct SheetFrame {
    QTabWidget* tabs = nullptr;
    QPushButton* ok = nullptr;
    QPushButton* cancel = nullptr;
    QPushButton* help = nullptr;
};
SheetFrame BuildSheetFrame(QDialog* sheet);

// Gives tab index the picture image of a bitmap strip of sixteen-pixel pictures side by side,
// with the strip's key colour transparent. An image the strip lacks leaves the tab without one.
void SetTabPicture(QTabWidget* tabs, int index, int bitmapId, int image);
