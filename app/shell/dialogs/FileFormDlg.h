#pragma once

#include <QFileDialog>

#include <functional>

class QLabel;

// The open dialog with preview: the file dialog of Qt (never the desktop's own, which takes no
// panel) with the facts panel of template 262 beside its list, filled whenever the current file
// changes (see C_FileInfo). Serves the open command, the new and open project commands and the
// projects page of the options.
class C_FileFormDlg : public QFileDialog {
    Q_OBJECT
public:
    // filter is in the program's "text|patterns|text|patterns||" form; each pattern is offered
    // in lower and upper case, since Linux names are case-sensitive and files copied from
    // Windows keep their upper-case extensions. defaultExt may carry its dot (".pww").
    C_FileFormDlg(bool open, const QString& defaultExt, const QString& fileName, const QString& filter,
                  QWidget* parent = nullptr);

    // The open command's use: a form or project to open, with the title, the filter (the "|" form)
    // and the start folder given; empty when the user cancels.
    static QString ChooseOpen(QWidget* parent, const QString& title, const QString& filter,
                              const QString& folder);

    // Runs the dialog; with a chooser set (tests, scripted runs) asks the chooser instead.
    int DoModal();
    // The chosen file's full path, its extension without the dot.
    QString GetPathName() const;
    QString GetFileExt() const;

    // The chooser answers the chosen path, or an empty text for Cancel. Returns the previous one;
    // an empty function shows the dialog again.
    using Chooser = std::function<QString(C_FileFormDlg& dialog)>;
    static Chooser setChooser(Chooser chooser);

    // "Pagewright formulář (*.pww)|*.pww|" → "Pagewright formulář (*.pww *.PWW)".
    static QStringList nameFiltersFromPipes(const QString& filter);

    // The panel and its texts.
    QWidget* panel() const { return m_panel; }
    QString commentText() const;
    QString versionText() const;
    QString sizeText() const;
    QString dateText() const;
    void UpdatePreview(const QString& path);
    // The file the panel tells of; empty when it shows nothing.
    QString previewedFile() const { return m_previewed; }

protected:
    // A file named before the dialog shows (Save As) is told of at once.
    void showEvent(QShowEvent* event) override;

private:
    // Empties the panel when its file is no longer in the list: another folder or filter, or
    // the file is gone.
    void ForgetPreviewIfUnlisted();

    QWidget* m_panel = nullptr;
    QLabel* m_comment = nullptr;
    QLabel* m_version = nullptr;
    QLabel* m_size = nullptr;
    QLabel* m_date = nullptr;
    QString m_previewed;
    QString m_chosen;
    bool m_haveChosen = false;
};
