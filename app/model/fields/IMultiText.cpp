/*
 * Stores the multi-line field as the text field's record closed by an end marker, and edits it
 * with a multi-line editor.
 */
#include "app/model/fields/IMultiText.h"

#include "app/model/document/FormFile.h"
#include "app/model/editors/MultilineEdit.h"

void C_IMultiText::Serialize(pw::Archive& ar) {
    C_ITextColumn::Serialize(ar);
    SerializeEndMarker(ar);
}

std::unique_ptr<C_FillHelperControl> C_IMultiText::CreateEditor(pw::Dc* dc, const DocRect* rect) {
    return std::make_unique<C_MultilineEdit>(dc, rect, C_MultilineEdit::FLAG_MULTILINE);
}
