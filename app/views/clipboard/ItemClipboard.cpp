#include "app/views/clipboard/ItemClipboard.h"

#include "app/model/document/FormFile.h"
#include "app/model/objects/Item.h"
#include "platform/Archive.h"

#include <QBuffer>

namespace pw::itemclip {

QByteArray Write(const std::vector<C_Item*>& items) {
    RegisterFormClasses();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    try {
        pw::Archive ar(&buffer, pw::Archive::Mode::Store);
        ar.writeDword(static_cast<quint32>(items.size()));
        for (C_Item* item : items)
            ar.writeObject(item);
        ar.flush();
    } catch (const pw::ArchiveException&) {
        return {};
    }
    buffer.close();
    return bytes;
}

void Read(const QByteArray& bytes, const std::function<void(std::unique_ptr<C_Item>)>& take) {
    RegisterFormClasses();
    QByteArray copy = bytes;
    QBuffer buffer(&copy);
    if (!buffer.open(QIODevice::ReadOnly))
        return;
    // The archive keeps pointers to what it read until it is gone, so the objects are handed on
    // only after it has been destroyed.
    std::vector<std::unique_ptr<C_Item>> read;
    try {
        pw::Archive ar(&buffer, pw::Archive::Mode::Load);
        const quint32 count = ar.readDword();
        for (quint32 i = 0; i < count && !ar.atEnd(); ++i) {
            C_Item* item = nullptr;
            ar >> item;
            if (item)
                read.emplace_back(item);
        }
    } catch (const pw::ArchiveException&) {
        // What was read so far stays.
    }
    for (auto& item : read)
        take(std::move(item));
}

} // namespace pw::itemclip
