#include "platform/ReferenceDevice.h"

namespace pw {

// A4 at 600 dpi: 210 x 297 mm.
ReferenceDevice::ReferenceDevice() : m_dc(kDpi, kDpi, QSize(4961, 7016)) {
    m_dc.setPrinter(true);
}

ReferenceDevice& ReferenceDevice::shared() {
    static ReferenceDevice device;
    return device;
}

} // namespace pw
