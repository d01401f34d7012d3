#pragma once

#include <QByteArray>

#include <functional>
#include <memory>
#include <vector>

class C_Item;

// The object records the definition view puts on the system clipboard: a DWORD count, then the
// objects written by the form file's archive (class records, each record ending with its end
// marker), bottom of the drawing order first.
namespace pw::itemclip {

// The clipboard's format of these bytes.
inline constexpr const char* kMimeType = "application/x-pagewright-items";

// The bytes of the objects in the order given; empty when the archive fails.
QByteArray Write(const std::vector<C_Item*>& items);
// Reads the objects back. A damaged record is skipped up to its end marker and the next one is
// read; data that ends early or fails otherwise ends the reading with what was read so far. Each
// object read is handed to take, in order.
void Read(const QByteArray& bytes, const std::function<void(std::unique_ptr<C_Item>)>& take);

} // namespace pw::itemclip
