/*
 * Fills the face and size lists and cuts text down to what code page 1250 can hold. Signals are
 * blocked while a control is changed here, so its handlers don't take the program's change for the
 * user's. SizeFromEntry is the one conversion from list text to tenths of a millimetre, and
 * FillSizes selects by it too.
 */
#include "app/dialogs/settings/TextControls.h"

#include "app/dialogs/settings/ObjSettPropertySheet.h"
#include "app/model/appsettings/FontList.h"

#include "platform/Cp1250.h"
#include "platform/NumText.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSignalBlocker>
#include <QTextCursor>

#include <cmath>

namespace TextControls {

void FillFaces(QComboBox* combo, const QString& face) {
    const QStringList faces = pw::fonts::ListedFaces(ObjectSettings::ScreenFonts(), face);
    const QSignalBlocker block(combo);
    combo->clear();
    combo->addItems(faces);
    combo->setCurrentIndex(pw::fonts::FindListedFace(faces, face));
}

// Keeps the list when the face is in it, ignoring case, and rebuilds it around the face otherwise.
// An empty face clears the selection.
void ShowFace(QComboBox* combo, const QString& face) {
    const int found = face.isEmpty() ? -1 : combo->findText(face, Qt::MatchFixedString);
    if (found < 0 && !face.isEmpty()) {
        FillFaces(combo, face);
        return;
    }
    const QSignalBlocker block(combo);
    combo->setCurrentIndex(found);
}

// Half steps come only below 10: 9 to 11 gives 9, 9.5, 10, 11.
QStringList SizeEntries(int first, int last) {
    QStringList list;
    for (int n = first; n <= last; ++n) {
        list << QString::number(n);
        if (n < 10)
            list << pw::formatG(n + 0.5, 10, false);
    }
    return list;
}

int SizeFromEntry(const QString& entry) {
    const double mm = pw::parseDouble(entry);
    // Converting a NaN or a number too large for int is undefined, so such entries give 0. Further
    // decimals are cut: 3.57 becomes 35.
    if (!std::isfinite(mm) || std::fabs(mm) > 1e6)
        return 0;
    return int(mm * 10.0);
}

// Compares values, not text: size 35 selects "3.5", and a size with no entry leaves nothing
// selected.
void FillSizes(QComboBox* combo, const QStringList& entries, int size) {
    const QSignalBlocker block(combo);
    combo->clear();
    combo->addItems(entries);
    int found = -1;
    for (int i = 0; i < entries.size() && found < 0; ++i)
        if (SizeFromEntry(entries[i]) == size)
            found = i;
    combo->setCurrentIndex(found);
}

QString Cp1250Only(const QString& text, bool* removed) {
    if (removed)
        *removed = false;
    if (pw::canEncodeCp1250(text))
        return text;
    QString kept;
    kept.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        // A pair of surrogates is one character.
        const qsizetype n = text[i].isHighSurrogate() && i + 1 < text.size() ? 2 : 1;
        const QString one = text.mid(i, n);
        if (pw::canEncodeCp1250(one))
            kept += one;
        else if (removed)
            *removed = true;
        // Steps over the second half of a pair, which was judged together with the first.
        i += n - 1;
    }
    return kept;
}

QString KeepCp1250(QLineEdit* edit) {
    bool removed = false;
    const QString kept = Cp1250Only(edit->text(), &removed);
    if (removed) {
        // Worked out before setText() moves the cursor. With "abЖc" and the cursor after Ж, 3 - (4
        // - 3) = 2 puts it after "b".
        const int cursor = edit->cursorPosition() - int(edit->text().size() - kept.size());
        const QSignalBlocker block(edit);
        edit->setText(kept);
        edit->setCursorPosition(std::max(0, cursor));
        QApplication::beep();
    }
    return kept;
}

QString KeepCp1250(QPlainTextEdit* edit) {
    bool removed = false;
    const QString text = edit->toPlainText();
    const QString kept = Cp1250Only(text, &removed);
    if (removed) {
        const int cursor = edit->textCursor().position() - int(text.size() - kept.size());
        const QSignalBlocker block(edit);
        edit->setPlainText(kept);
        QTextCursor c = edit->textCursor();
        // Clamped because QTextCursor rejects a position outside the text.
        c.setPosition(std::clamp(cursor, 0, int(kept.size())));
        edit->setTextCursor(c);
        QApplication::beep();
    }
    return kept;
}

} // namespace TextControls
