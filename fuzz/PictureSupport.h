#pragma once

// Checks the picture targets share.

#include "imaging/Bitmap.h"

#include <QImage>
#include <QPainter>

namespace pwfuzz {

// Every pixel's colour of two pictures, and their size and depth, agree. The palette's fourth
// byte is carried in memory but never stored, so it is left out.
inline bool SamePicture(const CKV_Bitmap& a, const CKV_Bitmap& b) {
    if (a.GetWidth() != b.GetWidth() || a.GetHeight() != b.GetHeight() ||
        a.GetColorDepth() != b.GetColorDepth())
        return false;
    for (int y = 0; y < a.GetHeight(); ++y)
        for (int x = 0; x < a.GetWidth(); ++x)
            if ((a.GetRGBColor(x, y) ^ b.GetRGBColor(x, y)) & 0xFFFFFF)
                return false;
    return true;
}

// Paints the picture as the views do, onto a raster of its size (bounded).
inline void Paint(CKV_Bitmap& picture) {
    QImage image = picture.ToImage();
    QImage canvas(qMin(picture.GetWidth(), 512), qMin(picture.GetHeight(), 512), QImage::Format_RGB32);
    QPainter painter(&canvas);
    picture.PaintToDC(&painter);
}

} // namespace pwfuzz
