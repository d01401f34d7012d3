#pragma once

#include "app/model/document/FormDoc.h"

#include <QPoint>
#include <QString>

#include <memory>

class C_Item;

namespace pw::e2e {

// Where a point of an A4 page shows on the session's screen at the zoom a form opens with
// (100 %), give or take a few pixels: the page's corner lies below the menu and the toolbar (in
// definition mode also right of the object toolbar), a tenth of a millimetre is kPixelsPerUnit
// pixels.
inline constexpr QPoint kFillPageCorner{38, 50};
inline constexpr QPoint kDefPageCorner{70, 50};
inline constexpr double kPixelsPerUnit = 96.0 / 254.0;
inline QPoint ScreenPoint(QPoint doc, QPoint pageCorner = kFillPageCorner) {
    return pageCorner + QPoint(int(doc.x() * kPixelsPerUnit), int(doc.y() * kPixelsPerUnit));
}

// A form file as the program reads it: written from a document, read back into one.
bool WriteForm(C_FormDoc& doc, const QString& path);
std::unique_ptr<C_FormDoc> ReadForm(const QString& path);

// The item of the document with that field id, and its value as text; null and an empty value
// when there is none.
C_Item* FindField(const C_FormDoc& doc, unsigned fieldId);
QString ValueOf(const C_FormDoc& doc, unsigned fieldId);

} // namespace pw::e2e
