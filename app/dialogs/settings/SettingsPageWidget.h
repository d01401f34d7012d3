#pragma once

#include "platform/ui/UiLoader.h"

#include <QString>
#include <QWidget>

#include <functional>

class C_ObjectSettingsPage;
class QAbstractButton;

// The window of one object-settings page: the page's template (resources/<dialog id>.ui) bound
// to the page's data object, which the objects filled before and read after the sheet. Pages fill
// their controls in their constructors and react only to what the user does (textEdited,
// activated, clicked), so the program's own filling changes no value and sets no changed flag.
class SettingsPageWidget : public QWidget {
    Q_OBJECT
public:
    SettingsPageWidget(C_ObjectSettingsPage& page, int templateId, int helpContext, QWidget* parent);
    ~SettingsPageWidget() override;

    C_ObjectSettingsPage& Page() const { return m_page; }
    unsigned GetIDD() const;
    int HelpContext() const { return m_nHelpContext; }
    // The tab text: the template's caption.
    QString Caption() const;
    QWidget* Template() const { return m_pTemplate; }

    template <class T = QWidget>
    T* Control(int id) const {
        return pw::control<T>(m_pTemplate, id);
    }

    // The sheet's OK, before the objects read the pages back.
    virtual void OnOK() {}

protected:
    // Gives a push-like button the picture of a resource icon.
    void SetIcon(int controlId, int iconId);
    void SetTip(int controlId, int stringId);
    // The font controls of the text and fill-mode pages: the face list 1000, the size list 1026
    // (sizeEntries) and the bold, italic and underline buttons 1177-1179, bound to the page's
    // font fields. What the user changes sets changed and repaints the preview.
    struct FontFields {
        QString& face;
        int& size; // tenths of a millimetre
        bool& bold;
        bool& italic;
        bool& underline;
        bool& changed;
    };
    void BindFontControls(FontFields font, const QStringList& sizeEntries);
    // Paints a preview inside the frame control frameId, in the frame's own pixels, over the
    // frame's area shrunk by 2 pixels on every side; the frame's edge is drawn over it.
    using Painter = std::function<void(QPainter& painter, const QRect& area)>;
    void InstallPreview(int frameId, Painter painter);
    void UpdatePreview();
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    C_ObjectSettingsPage& m_page;
    int m_nHelpContext;
    QWidget* m_pTemplate = nullptr;
    QWidget* m_pPreview = nullptr;
    Painter m_previewPainter;
};
