#pragma once

#include "app/model/objects/Item.h"
#include "platform/Dc.h"

#include <QImage>

#include <cmath>

// A field's value laid out on the reference device: a white image of size pixels at 600 dpi, the
// printer mapping and nothing else. What a print must match, dot for dot.
inline QImage ValueOnReferenceDevice(C_Item& item, QSize size) {
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::white);
    image.setDotsPerMeterX(int(std::lround(600 / 0.0254)));
    image.setDotsPerMeterY(int(std::lround(600 / 0.0254)));
    pw::Dc dc(&image);
    dc.setPrinter(true);
    dc.setPrinterMapping();
    item.BeginValueOutput();
    item.DrawValue(&dc);
    item.EndValueOutput();
    return image;
}
