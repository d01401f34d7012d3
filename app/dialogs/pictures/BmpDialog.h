#pragma once
#include <QFileDialog>
#include <QRect>

#include <functional>

class CKV_Bitmap;
class QCheckBox;
class QFrame;
class QLabel;

namespace pw {
class Registry;
}

// The file dialog in which the user chooses a BMP or PCX picture, with a panel below the file
// list that previews the selected picture and tells its size in pixels, its colour depth and its
// file size. The dialog always offers its own three filters. The preview switch holds for every
// dialog of the run and is kept in the settings.
class C_BmpDialog : public QFileDialog {
    Q_OBJECT
public:
    C_BmpDialog(bool open, const QString& defaultExtension, const QString& fileName,
                QWidget* parent = nullptr);
    ~C_BmpDialog() override;

    QString GetPathName() const;
    QString GetFileName() const;

    QWidget* Panel() const { return m_pPanel; }
    QFrame* PreviewItem() const { return m_pPreview; }
    QCheckBox* PreviewSwitch() const { return m_pSwitch; }
    QLabel* InfoText(int index) const { return m_pInfo[index]; }
    // The rectangle the preview takes inside the item: the item's full width for a picture wider
    // than high, else its full height, keeping the proportions, centred on the other axis.
    static QRect FitPreview(const QRect& item, int pictureWidth, int pictureHeight);
    // The rectangle the preview of the current picture takes; empty when nothing is previewed.
    QRect PreviewRect() const;
    const CKV_Bitmap& PreviewPicture() const;

    // The settings the preview switch is read from and written to (the shell's); nullptr keeps
    // it for the run only.
    static void SetSettings(pw::Registry* settings);
    static bool PreviewEnabled();

    // Runs the dialog modally and answers QDialog::Accepted or Rejected. The default is exec();
    // tests show the dialog, choose and close it themselves. Returns the previous runner; an
    // empty one restores exec().
    using Runner = std::function<int(C_BmpDialog& dialog)>;
    static Runner SetRunner(Runner runner);
    int DoModal();
    void accept() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void OnSelectionChanged(const QString& path);
    void OnSwitch(bool on);
    void ClearTexts();
    void PaintPreview();

    QWidget* m_pPanel = nullptr;
    QFrame* m_pPreview = nullptr;
    QCheckBox* m_pSwitch = nullptr;
    QLabel* m_pInfo[4] = {};
    QString m_strCurrent;
};

// Installs the picture file dialog as the chooser a new picture object asks for its file;
// parent answers the window to own the dialog (the main window) when it opens.
void InstallPictureChooser(std::function<QWidget*()> parent);
