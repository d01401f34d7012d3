#pragma once

#include <QString>

class C_FormDoc;
class QIODevice;

// Forms of the previous major version: a binary file beginning with "PWF1" that holds the text
// objects and the single-line, multi-line, formatted and check-box fields of up to 255 pages.
// Everything else (graphics, pictures, choice fields) has no place in it.

// What an export answers.
enum V1_EXPORT_RESULT {
    V1_EXPORTED = 0,
    V1_TOO_MANY_PAGES = 1,     // the format counts pages in one byte: at most 255
    V1_VALUE_TOO_LARGE = 2,    // a coordinate, page size or text length does not fit its 16 bits
    V1_WRITE_FAILED = 3,       // the file could not be created or written; the old file is as it was
    V1_TEXT_NOT_ENCODABLE = 4, // a text holds a character Windows-1250 has no byte for
};

// The objects an export writes: text objects and the four field kinds (kind 4 and 20 to 24).
unsigned CountV1Objects(const C_FormDoc& doc);

// Writes the form as a version-1.x file. The file is replaced only when the whole of it was
// written.
V1_EXPORT_RESULT ExportV1(const C_FormDoc& doc, const QString& path, const QString& description);
V1_EXPORT_RESULT ExportV1(const C_FormDoc& doc, QIODevice* device, const QString& description);

// Reads a version-1.x file into an empty document. False when the file cannot be opened, does not
// start with the magic, or ends before its records do; the document is then left empty. On
// success the form has at least one page and no path: saving it asks for a name, so the imported
// file is never overwritten unasked.
bool ImportV1(C_FormDoc& doc, const QString& path);
bool ImportV1(C_FormDoc& doc, QIODevice* device);
