#pragma once

#include "app/dialogs/settings/SettingsPageWidget.h"

class C_BarcodeSettingsDlg;
class ColourRow;
class QAbstractButton;
class QComboBox;
class QLabel;
class QLineEdit;
class QPainter;

// "Čárový kód": symbology, text, module width, printer resolution, colours and the human-readable
// text of a barcode, with a live preview and a verdict. The settings are judged when the page is
// first shown and after every change; the object takes them only when the last verdict was good.
class BarcodePageWidget : public SettingsPageWidget {
    Q_OBJECT
public:
    BarcodePageWidget(C_BarcodeSettingsDlg& page, QWidget* parent);

    void UpdateColourRadios();
    // Gives the page's barcode the page's values, judges them and shows the verdict.
    bool Validate();
    QString Verdict() const;
    void DrawPreview(QPainter& p, const QRect& area);

protected:
    void showEvent(QShowEvent* event) override;

private:
    void Changed();
    void FillModuleWidths();

    C_BarcodeSettingsDlg& m_data;
    QComboBox* m_pType = nullptr;
    QComboBox* m_pWidth = nullptr;
    QComboBox* m_pResolution = nullptr;
    QLineEdit* m_pText = nullptr;
    QAbstractButton* m_pTransparent = nullptr;
    QAbstractButton* m_pShowText = nullptr;
    QLabel* m_pVerdict = nullptr;
    ColourRow* m_pBars = nullptr;
    ColourRow* m_pBack = nullptr;
    bool m_bShown = false;
};
