/*
 * Builds the common frame of a tabbed dialog and cuts tab icons out of a picture strip. The
 * widgets are children of the sheet, which deletes them; the returned struct only points to them.
 * The caller adds the pages, and SetTabPicture needs the tab to exist already.
 */
#include "app/dialogs/controls/SheetFrame.h"

#include "platform/ui/ResourceIds.h"
#include "platform/ui/Resources.h"

#include <QDialog>
#include <QHBoxLayout>
#include <QPixmap>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {
constexpr int kTabImageWidth = 16;
}

SheetFrame BuildSheetFrame(QDialog* sheet) {
    SheetFrame f;
    f.tabs = new QTabWidget(sheet);
    f.tabs->setObjectName(QStringLiteral("tabs"));
    f.ok = new QPushButton(pw::Resources::string(pw::str::ButtonOk), sheet);
    f.ok->setObjectName(QStringLiteral("c1"));
    f.ok->setDefault(true);
    f.cancel = new QPushButton(pw::Resources::string(pw::str::ButtonCancel), sheet);
    f.cancel->setObjectName(QStringLiteral("c2"));
    f.help = new QPushButton(pw::Resources::string(pw::str::ButtonHelp), sheet);
    f.help->setObjectName(QStringLiteral("c9"));
    // An auto-default button becomes the default while it has the focus. With that off, Enter
    // keeps pressing OK even when Cancel or Help is focused.
    for (QPushButton* b : {f.ok, f.cancel, f.help})
        b->setAutoDefault(false);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(f.ok);
    buttons->addWidget(f.cancel);
    buttons->addWidget(f.help);
    auto* layout = new QVBoxLayout(sheet);
    layout->addWidget(f.tabs);
    layout->addLayout(buttons);
    // Ties the sheet to the layout's size hint, so it follows its contents and the user cannot
    // resize it.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    QObject::connect(f.ok, &QPushButton::clicked, sheet, &QDialog::accept);
    QObject::connect(f.cancel, &QPushButton::clicked, sheet, &QDialog::reject);
    return f;
}

void SetTabPicture(QTabWidget* tabs, int index, int bitmapId, int image) {
    const QImage strip = pw::Resources::bitmap(bitmapId);
    // Picture 2 covers columns 32 to 47 and so needs a strip at least 48 wide. Otherwise the tab
    // is left as it was.
    if (strip.isNull() || image < 0 || (image + 1) * kTabImageWidth > strip.width())
        return;
    QPixmap pic = QPixmap::fromImage(strip.copy(image * kTabImageWidth, 0, kTabImageWidth, strip.height()));
    const QColor key = pw::Resources::bitmapKeyColor(bitmapId);
    if (key.isValid())
        pic.setMask(pic.createMaskFromColor(key, Qt::MaskInColor));
    tabs->setTabIcon(index, QIcon(pic));
}
