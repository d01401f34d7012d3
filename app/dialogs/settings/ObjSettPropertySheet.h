#pragma once

#include <QDialog>
#include <QFont>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <vector>

class C_Item;
class C_ObjectSettingsPage;
class C_ObjSettPageList;
class C_Page;
class C_TabRows;
class C_URAction;
class QPushButton;
class QTabWidget;
class SettingsPageWidget;

// The object-settings sheet: one tab per page of a page list, in the list's order (ascending
// dialog id), each with its picture from bitmap 287; OK, Cancel and Help, and the program's name
// engraved beside the buttons. The sheet sizes itself to the page that is showing.
class C_ObjSettPropertySheet : public QDialog {
    Q_OBJECT
public:
    C_ObjSettPropertySheet(const QString& caption, QWidget* parent, unsigned firstPage = 0);
    ~C_ObjSettPropertySheet() override;

    // Adds a tab for the page; the page stays the list's.
    void AddPage(C_ObjectSettingsPage* page);
    void AddPages(const C_ObjSettPageList& list);
    // Makes the last added page of that id the one shown first and remembers the id as the last
    // page shown, whether such a page exists or not.
    void SetActivePageByIDD(unsigned idd);
    unsigned GetLastPageIDD() const { return m_nLastPageIDD; }

    int PageCount() const;
    SettingsPageWidget* PageWidget(int index) const;
    SettingsPageWidget* FindPageWidget(unsigned idd) const;
    SettingsPageWidget* CurrentPageWidget() const;
    QTabWidget* Tabs() const { return m_pTabs; }
    // The rows in which the tabs show.
    C_TabRows* TabRows() const { return m_pRows; }
    QPushButton* OkButton() const { return m_pOk; }
    QPushButton* CancelButton() const { return m_pCancel; }
    QPushButton* HelpButton() const { return m_pHelp; }
    QString HeaderText() const { return m_strHeader; }
    void SetHeaderText(const QString& text) {
        m_strHeader = text;
        update();
    }
    // The header's rectangle: from the tab control's left edge to the OK button's, over the OK
    // button's height.
    QRect HeaderRect() const;
    // Pixels per dialog unit, measured on template 293.
    QSizeF DialogUnitScale();

    void accept() override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void LayOutAroundPage();
    void OnTabChanged(int index);

    QTabWidget* m_pTabs = nullptr;
    C_TabRows* m_pRows = nullptr;
    QPushButton* m_pOk = nullptr;
    QPushButton* m_pCancel = nullptr;
    QPushButton* m_pHelp = nullptr;
    QFont m_fontHeader;
    QString m_strHeader;
    unsigned m_nLastPageIDD = 0;
    unsigned m_nStartPageIDD = 0;
    bool m_bStartSet = false;
};

// What the object-settings command needs of the rest of the program; the shell sets these once
// and tests replace them.
namespace ObjectSettings {
// Runs the sheet modally and answers QDialog::Accepted or Rejected. The default is exec(); tests
// show the sheet, drive it and close it themselves.
using SheetRunner = std::function<int(C_ObjSettPropertySheet& sheet)>;
SheetRunner SetSheetRunner(SheetRunner runner);
// The names of the screen fonts the text pages offer, listed once at start-up. Until the shell
// sets them, the font database is asked once.
void SetScreenFonts(const QStringList& fonts);
const QStringList& ScreenFonts();
} // namespace ObjectSettings

// The object-settings command of the definition view: collects the pages of the selected objects
// of page (in selection order), shows the sheet starting on *lastPage, and on OK lets every
// object read its pages back, keep its parameters as the defaults of its kind, and tell the page
// before and after its change. Answers one undo action holding every object's record of its
// state before the change, or nullptr when the sheet was cancelled or nothing changed; the view
// adds it to the page's undo history. *lastPage receives the page showing when the sheet closed.
std::unique_ptr<C_URAction> RunObjectSettings(C_Page* page, const std::vector<C_Item*>& selection,
                                              unsigned* lastPage, QWidget* parent);
