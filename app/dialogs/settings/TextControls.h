#pragma once

#include <QString>
#include <QStringList>

class QComboBox;
class QLineEdit;
class QPlainTextEdit;

// Helpers of the pages that edit a font and a text.
namespace TextControls {

// Fills the face list with the screen fonts and the faces forms name (those drawing substitutes
// and the face given), sorted as the list shows them, and selects the face given (ignoring case);
// none for an empty face.
void FillFaces(QComboBox* combo, const QString& face);
// Selects the face in a list that FillFaces filled; a face it does not hold yet (one not installed,
// from a form made elsewhere) fills the list again with it.
void ShowFace(QComboBox* combo, const QString& face);
// Fills the size list and selects the entry of a size in tenths of a millimetre: the entry that
// is exactly that size, none when the list has no such entry.
void FillSizes(QComboBox* combo, const QStringList& entries, int size);
// The entries 1, 1.5 ... 9, 9.5, 10, 11 ... last.
QStringList SizeEntries(int first, int last);
// The size (tenths) an entry gives; 0 for text without a number.
int SizeFromEntry(const QString& entry);

// Text the resource and file formats store as Windows-1250: characters it cannot hold are taken
// out again with a beep, so nothing typed or pasted is silently lost on saving.
QString Cp1250Only(const QString& text, bool* removed = nullptr);
// Connected to an edit's user changes: strips what cannot be stored and answers the text kept.
QString KeepCp1250(QLineEdit* edit);
QString KeepCp1250(QPlainTextEdit* edit);

} // namespace TextControls
