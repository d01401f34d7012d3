#pragma once

#include <QDialog>
#include <QString>

#include <functional>
#include <vector>

class C_Page;
class QPushButton;
class QTabWidget;

// The sheet "Vložení obrázku" of the page-background command: the crop page as its first tab and
// the adjustment page as its second, each with its picture from bitmap 318; OK, Cancel and Help,
// no Apply.
class C_PicturePropertySheet : public QDialog {
    Q_OBJECT
public:
    C_PicturePropertySheet(const QString& caption, QWidget* parent, unsigned firstPage = 0);
    ~C_PicturePropertySheet() override;

    // Adds a tab for page, which the sheet owns from then on. Tab n shows picture n of the strip.
    // onOk runs when the sheet is confirmed, in the order the pages were added.
    void AddPage(QWidget* page, const QString& caption, int helpContext, std::function<void()> onOk = {});

    QTabWidget* Tabs() const { return m_pTabs; }
    QPushButton* OkButton() const { return m_pOk; }
    QPushButton* CancelButton() const { return m_pCancel; }
    QPushButton* HelpButton() const { return m_pHelp; }

    void accept() override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    struct Page {
        int helpContext;
        std::function<void()> onOk;
    };
    QTabWidget* m_pTabs = nullptr;
    QPushButton* m_pOk = nullptr;
    QPushButton* m_pCancel = nullptr;
    QPushButton* m_pHelp = nullptr;
    std::vector<Page> m_pages;
    unsigned m_nFirstPage = 0;
};

namespace PictureSheet {
// Runs the sheet modally and answers QDialog::Accepted or Rejected; the default is exec(). Tests
// show the sheet, drive it and close it themselves.
using SheetRunner = std::function<int(C_PicturePropertySheet& sheet)>;
SheetRunner SetSheetRunner(SheetRunner runner);
} // namespace PictureSheet

// The page-background command: the sheet over the page's background picture. On OK a page that
// had a background keeps the changed picture (the form is marked modified when it changed); a
// page without one takes a copy of the picture loaded in the sheet, if any. Cancel leaves the page
// as it was. No undo step is recorded. Answers whether the sheet was confirmed.
bool RunPageBackground(C_Page& page, QWidget* parent);
