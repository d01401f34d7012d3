/*
 * Adds a typed undo backup and a closing end marker to what the base already does.
 */
#include "app/model/objects/ItemBox.h"

#include "app/model/document/FormFile.h"
#include "app/model/undo/ItemBackup.h"

std::unique_ptr<C_Backup> C_ItemBox::CreateBackup() {
    return std::make_unique<Tbackup<C_ItemBox>>(this);
}

void C_ItemBox::Serialize(pw::Archive& ar) {
    C_ItemWBox::Serialize(ar);
    SerializeEndMarker(ar);
}
