#pragma once

#include "platform/Dc.h"

namespace pw {

// The device on which all text that will be printed is measured: a virtual printer of 600 dpi,
// A4, in device units (the text mapping), with font hinting off. Widths measured here are used
// unchanged as logical units of the page, the views and the printers, in which the same font has
// the same logical height; the layout is therefore the same on the screen, in print and on
// every machine, whatever printer is installed.
//
// It draws nothing. Whoever changes its font, colours or alignment for a measurement puts them
// back before returning, as every measurer shares the one device.
class ReferenceDevice {
public:
    static constexpr int kDpi = 600;

    ReferenceDevice();

    Dc& dc() { return m_dc; }

    // The program's reference device.
    static ReferenceDevice& shared();

private:
    Dc m_dc;
};

} // namespace pw
