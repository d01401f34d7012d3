// The stored barcode records: read both, check the text, draw on the screen and for a printer,
// write back; the written records read again as the same bytes.

#include "FuzzSupport.h"

#include "imaging/Barcode.h"
#include "platform/Dc.h"

#include <QImage>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    pwfuzz::Init();
    pwfuzz::Input in(data, size);
    QByteArray record = in.Take(CKV_Barcode::kRecordSize);
    record.resize(CKV_Barcode::kRecordSize, '\0');
    QByteArray record2 = in.Take(CKV_Barcode::kRecord2Size);
    record2.resize(CKV_Barcode::kRecord2Size, '\0');
    // The drawing rectangle: up to 300 x 200 units, either way up.
    const int w = in.Byte() + in.Byte() % 45;
    const int h = (in.Byte() % 200 + 1) * ((in.Byte() & 1) ? -1 : 1);

    CKV_Barcode code;
    code.ReadStoredRecord(record.constData());
    code.ReadStoredRecord2(record2.constData());
    code.SetSize(w, h < 0 ? -h : h);
    (void)code.IsCorrect();
    QStringList list;
    code.GetStringList(&list);
    code.GetDPIList(&list);
    code.GetPointsPerLineList(&list);

    const QByteArray stored = code.StoredRecord();
    const QByteArray stored2 = code.StoredRecord2();

    QImage screen(320, 220, QImage::Format_RGB32);
    screen.fill(Qt::white);
    {
        pw::Dc dc(&screen);
        code.PaintCode(&dc, 10, 10, w, h);
    }
    pw::Dc printer(600, 600, QSize(4960, 7016));
    printer.setPrinter(true);
    printer.setPrinterMapping();
    code.PaintCode(&printer, 100, 100, w, h);

    // Drawing records the rectangle it drew into; everything else reads back as written.
    CKV_Barcode back;
    back.ReadStoredRecord(stored.constData());
    back.ReadStoredRecord2(stored2.constData());
    if (back.StoredRecord() != stored || back.StoredRecord2() != stored2)
        pwfuzz::Fail("a written barcode record reads back as another");
    return 0;
}
