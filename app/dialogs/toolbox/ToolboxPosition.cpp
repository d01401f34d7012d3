/*
 * Shows the rectangle around the selection as four numbers and, when one of them is edited, maps
 * each selected object from the old rectangle to the new one. The members hold tenths of a
 * millimetre, and text is converted only at the edits. A finished edit is parsed, checked, stored
 * in its member and applied, and then the rectangle is read back from the objects.
 * ApplyToSelection builds the new rectangle from all four members, so the three not edited must
 * still match the selection.
 */
#include "app/dialogs/toolbox/ToolboxPosition.h"

#include "app/dialogs/toolbox/ToolboxTarget.h"
#include "app/model/objects/Item.h"

#include "platform/NumText.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/ResourceIds.h"

#include <QLineEdit>
#include <QSignalBlocker>

#include <cmath>

namespace {

constexpr int kLeft = 1113;
constexpr int kBottom = 1114;
constexpr int kWidth = 1112;
constexpr int kHeight = 1111;
constexpr int kMaxText = 49;
// Far beyond any paper; keeps typed values and scaled coordinates inside int.
constexpr double kLimit = 1e7;

} // namespace

C_ToolboxPosition::C_ToolboxPosition(QRect* place, QWidget* parent)
    : C_Toolbox(pw::dlg::ToolboxPosition, place, true, parent) {
    m_pLeft = Control<QLineEdit>(kLeft);
    m_pBottom = Control<QLineEdit>(kBottom);
    m_pWidth = Control<QLineEdit>(kWidth);
    m_pHeight = Control<QLineEdit>(kHeight);
    for (int id : {kLeft, kBottom, kWidth, kHeight}) {
        auto* edit = Control<QLineEdit>(id);
        edit->setMaxLength(kMaxText);
        connect(edit, &QLineEdit::editingFinished, this, [this, id] { OnEditFinished(id); });
    }
    UpdateFromSelection();
}

QString C_ToolboxPosition::FormatValue(int tenths) {
    // This relies on gcvt leaving the point on a whole number: 120 gives "12." and the added digit
    // completes it.
    return pw::gcvt(tenths / 10.0, 5) + QLatin1Char('0');
}

int C_ToolboxPosition::RoundScaled(double value) {
    // Clamping would let NaN through, and casting that to int is undefined.
    if (!std::isfinite(value))
        return 0;
    value = std::clamp(value, -kLimit, kLimit);
    // Rounding to six digits first removes floating-point noise: 149.9999999 becomes 150, where
    // cutting alone would give 149. Larger values lose their last digits, so 1234567 becomes
    // 1234570.
    return static_cast<int>(std::trunc(pw::parseDouble(pw::formatG(value, 6))));
}

int* C_ToolboxPosition::Member(int id) {
    switch (id) {
    case kLeft:
        return &m_nLeft;
    case kBottom:
        return &m_nBottom;
    case kWidth:
        return &m_nWidth;
    default:
        return &m_nHeight;
    }
}

void C_ToolboxPosition::UpdateFromSelection() {
    if (!Page() || Selection().empty())
        return;
    const DocRect r = Target()->GetSelectionRect();
    // The y axis runs downwards, so the bottom edge has the larger coordinate.
    m_nHeight = r.bottom - r.top;
    m_nWidth = r.right - r.left;
    m_nLeft = r.left;
    m_nBottom = r.bottom;
    ShowValues();
}

void C_ToolboxPosition::ShowValues() {
    const std::pair<QLineEdit*, int> values[] = {
        {m_pLeft, m_nLeft}, {m_pBottom, m_nBottom}, {m_pHeight, m_nHeight}, {m_pWidth, m_nWidth}};
    for (const auto& [edit, value] : values) {
        const QSignalBlocker block(edit);
        edit->setText(FormatValue(value));
    }
}

void C_ToolboxPosition::OnEditFinished(int id) {
    // A message box takes the focus from the edit, which finishes it once more.
    if (m_bWarning)
        return;
    auto* edit = Control<QLineEdit>(id);
    int* member = Member(id);
    qsizetype used = 0;
    const double mm = pw::parseDouble(edit->text(), &used, nullptr, pw::DecimalPoint::PointOrComma);
    // A product just below a whole number, such as 122.99999999999999, becomes 123 as a float, so
    // the later truncation does not lose a tenth.
    const float tenths = static_cast<float>(std::clamp(mm * 10.0, -kLimit, kLimit));
    // Only width and height need at least one tenth: 0.05 mm is 0.5 tenths and is refused. Left
    // and bottom may be zero or negative.
    const bool extent = id == kWidth || id == kHeight;
    const int textId = used == 0 ? pw::str::ToolboxNotANumber
                                 : (extent && tenths < 1.0f ? pw::str::ToolboxExtentNotPositive : 0);
    if (textId) {
        // The value shown stays what the objects have; nothing is changed.
        {
            const QSignalBlocker block(edit);
            edit->setText(FormatValue(*member));
        }
        m_bWarning = true;
        pw::MessageBoxFromIds(pw::str::Warning, static_cast<unsigned>(textId), {}, pw::mb::IconWarning);
        m_bWarning = false;
        return;
    }
    const int value = static_cast<int>(std::trunc(tenths));
    // An entry that truncates to the held value, such as 12.37 for 123, only gets its standard
    // text back.
    if (value == *member) {
        ShowValues();
        return;
    }
    *member = value;
    ApplyToSelection();
    // Rounding each object may miss the requested rectangle slightly, so the members are taken
    // from the result.
    UpdateFromSelection();
}

void C_ToolboxPosition::ApplyToSelection() {
    const std::vector<C_Item*> items = Selection();
    if (!BeginChange(items))
        return;
    // The old rectangle must be read before the loop, because moving the objects changes it.
    const DocRect o = Target()->GetSelectionRect();
    // The top follows from the bottom edge, so a new height moves the top and keeps the bottom.
    const DocRect n(m_nLeft, m_nBottom - m_nHeight, m_nLeft + m_nWidth, m_nBottom);
    // An old extent of 0 (a straight line) cannot be scaled; it keeps its offsets and size.
    const float sx =
        o.Width() ? std::fabs(static_cast<float>(n.Width()) / static_cast<float>(o.Width())) : 1.0f;
    const float sy =
        o.Height() ? std::fabs(static_cast<float>(n.Height()) / static_cast<float>(o.Height())) : 1.0f;
    for (C_Item* item : items) {
        QPoint p = item->GetPosition();
        const QSize s = item->GetSize();
        // Offsets scale from the old corner: with both left edges at 100 and a width going from
        // 200 to 300, an object at 150 lands at 100 + 75 = 175.
        const double px = static_cast<double>(p.x() - o.left) * sx;
        const double py = static_cast<double>(p.y() - o.top) * sy;
        p = QPoint(RoundScaled(px) + n.left, RoundScaled(py) + n.top);
        item->SetPosSize(p.x(), p.y(), RoundScaled(s.width() * static_cast<double>(sx)),
                         RoundScaled(s.height() * static_cast<double>(sy)));
    }
    EndChange(items);
}
