/*
 * Carries a line style, a line width, a rounded flag and two corner radii between a set of
 * controls and the selected objects. A refresh copies the first selected object's values into
 * members and from there into the controls. A user's action goes the other way, through a member
 * to ApplyToSelection, which writes the members to the objects. The members are thus the state
 * both directions share, and a refresh must not be taken for user input, or showing a selection
 * would change it.
 */
#include "app/dialogs/toolbox/ToolboxLines.h"

#include "app/dialogs/controls/LineListBox.h"
#include "app/dialogs/toolbox/ToolboxTarget.h"
#include "app/model/objects/DrawParams.h"
#include "app/model/objects/ItemWBox.h"

#include "platform/NumText.h"
#include "platform/ui/ResourceIds.h"

#include <QCheckBox>
#include <QFocusEvent>
#include <QLineEdit>
#include <QScrollBar>
#include <QSignalBlocker>

#include <algorithm>

namespace {

// Control ids of the dialog; those of the radius edits and scroll bars also serve as merge keys
// for ApplyToSelection.
constexpr int kStyle = 1163;
constexpr int kWidth = 1112;
constexpr int kRounded = 1212;
constexpr int kSame = 1263;
constexpr int kRadiusX = 1111;
constexpr int kSpinX = 1018;
constexpr int kRadiusY = 1204;
constexpr int kSpinY = 1225;

} // namespace

C_ToolboxLines::C_ToolboxLines(QRect* place, QWidget* parent)
    : C_Toolbox(pw::dlg::ToolboxLines, place, true, parent) {
    m_pStyle = Control<C_LineListBox>(kStyle);
    m_pWidth = Control<C_SizeListBox>(kWidth);
    m_pStyle->AddStyles();
    m_pWidth->AddWidths();
    m_pRounded = Control<QCheckBox>(kRounded);
    m_pSame = Control<QCheckBox>(kSame);
    m_pRadiusX = Control<QLineEdit>(kRadiusX);
    m_pRadiusY = Control<QLineEdit>(kRadiusY);
    m_pSpinX = Control<QScrollBar>(kSpinX);
    m_pSpinY = Control<QScrollBar>(kSpinY);
    for (QScrollBar* spin : {m_pSpinX, m_pSpinY})
        RadiusSpin::SetUp(spin);

    connect(m_pStyle, &QListWidget::currentRowChanged, this, [this](int row) {
        if (row < 0)
            return;
        m_nStyle = row;
        if (row == 0) {
            m_pWidth->setEnabled(true);
        } else {
            // Only a solid line can be wider than one pixel.
            m_pWidth->setEnabled(false);
            // Going back to row 0 later keeps this width of 1; the former width is not restored.
            m_nWidth = 1;
            // Without the blocker, moving the list to row 0 would run the width handler and apply
            // the same change twice.
            const QSignalBlocker block(m_pWidth);
            m_pWidth->setCurrentRow(0);
        }
        ApplyToSelection();
    });
    connect(m_pWidth, &QListWidget::currentRowChanged, this, [this](int row) {
        if (row < 0)
            return;
        m_nWidth = C_SizeListBox::WidthOfRow(row);
        ApplyToSelection();
    });
    connect(m_pRounded, &QCheckBox::clicked, this, [this] {
        // Flipping stays in step with the box because ShowValues sets the box from this flag, and
        // setChecked does not raise clicked.
        m_bRounded = !m_bRounded;
        EnableRadius();
        ApplyToSelection();
    });
    // The coupling belongs to the toolbox, not to the objects: nothing to write.
    connect(m_pSame, &QCheckBox::clicked, this, [this] { m_bSameRadius = !m_bSameRadius; });
    // Only what the user types takes part, so the text a refresh writes changes no object.
    connect(m_pRadiusX, &QLineEdit::textEdited, this, [this](const QString& t) { OnRadiusTyped(true, t); });
    connect(m_pRadiusY, &QLineEdit::textEdited, this, [this](const QString& t) { OnRadiusTyped(false, t); });
    // Leaving an edit shows the value taken (a clamped or unreadable text is replaced) and ends
    // the typing's undo step.
    for (auto [edit, horizontal] : {std::pair{m_pRadiusX, true}, std::pair{m_pRadiusY, false}})
        connect(edit, &QLineEdit::editingFinished, this, [this, edit, horizontal] {
            const QSignalBlocker block(edit);
            edit->setText(QString::number(horizontal ? m_sizeRadius.width() : m_sizeRadius.height()));
            EndMerge();
        });
    // QScrollBar::setValue does not raise actionTriggered, so setting a bar's value from code does
    // not come back here as a change.
    connect(m_pSpinX, &QScrollBar::actionTriggered, this, [this] {
        const int v = RadiusSpin::Radius(m_pSpinX);
        m_pRadiusX->setText(QString::number(v));
        SetRadius(true, v, kSpinX);
    });
    connect(m_pSpinY, &QScrollBar::actionTriggered, this, [this] {
        const int v = RadiusSpin::Radius(m_pSpinY);
        m_pRadiusY->setText(QString::number(v));
        SetRadius(false, v, kSpinY);
    });

    UpdateFromSelection();
}

void C_ToolboxLines::OnRadiusTyped(bool horizontal, const QString& text) {
    // Text without a number (an emptied edit on the way to a new value) changes nothing; leaving
    // the edit shows the radius the objects have.
    qsizetype used = 0;
    const int value = pw::parseInt(text, &used);
    if (used == 0)
        return;
    // Typing -5 gives a radius of 0. The edit keeps the typed text until it is left, so the caret
    // is not disturbed.
    SetRadius(horizontal, std::clamp(value, 0, RadiusSpin::kMaxRadius), horizontal ? kRadiusX : kRadiusY);
}

void C_ToolboxLines::SetRadius(bool horizontal, int value, int mergeKey) {
    if (horizontal)
        m_sizeRadius.setWidth(value);
    else
        m_sizeRadius.setHeight(value);
    // With coupled radii, 10 and 20 both become 30 when either is set to 30. Only the other edit
    // is rewritten, as the one in use already has its text.
    if (m_bSameRadius) {
        if (horizontal)
            m_sizeRadius.setHeight(value);
        else
            m_sizeRadius.setWidth(value);
        QLineEdit* other = horizontal ? m_pRadiusY : m_pRadiusX;
        const QSignalBlocker block(other);
        other->setText(QString::number(value));
    }
    RadiusSpin::Show(m_pSpinX, m_sizeRadius.width());
    RadiusSpin::Show(m_pSpinY, m_sizeRadius.height());
    ApplyToSelection(mergeKey);
}

void C_ToolboxLines::UpdateFromSelection() {
    const std::vector<C_Item*> items = Selection();
    // An empty selection leaves the last values in the members and the controls.
    if (items.empty())
        return;
    C_Item* first = items.front();
    if (auto* line = dynamic_cast<LINE_PARAMS*>(first)) {
        m_nStyle = line->m_nStyle;
        m_nWidth = line->m_nWidth;
    }
    // This is no else branch: an object that passes both casts supplies all four values. Where a
    // cast fails, the earlier values stay.
    if (auto* box = dynamic_cast<C_ItemWBox*>(first)) {
        m_sizeRadius = box->m_sizeCorner;
        m_bRounded = box->m_bRounded != 0;
    }
    ShowValues();
}

void C_ToolboxLines::ShowValues() {
    // Selecting a row would otherwise run the list handlers, which write to the objects.
    const QSignalBlocker bs(m_pStyle), bw(m_pWidth), ex(m_pRadiusX), ey(m_pRadiusY);
    m_pStyle->SelectStyle(m_nStyle);
    m_pWidth->SelectWidth(m_nWidth);
    // The blocked style handler cannot set this, so the rule that only style 0 has a free width is
    // repeated here.
    m_pWidth->setEnabled(m_nStyle == 0);
    m_pRounded->setChecked(m_bRounded);
    m_pSame->setChecked(m_bSameRadius);
    RadiusSpin::Show(m_pSpinX, m_sizeRadius.width());
    RadiusSpin::Show(m_pSpinY, m_sizeRadius.height());
    // The edits show what the scroll bars report, so both bars must be set first.
    m_pRadiusX->setText(QString::number(RadiusSpin::Radius(m_pSpinX)));
    m_pRadiusY->setText(QString::number(RadiusSpin::Radius(m_pSpinY)));
    EnableRadius();
}

void C_ToolboxLines::EnableRadius() {
    for (QWidget* w : std::initializer_list<QWidget*>{m_pRadiusX, m_pRadiusY, m_pSpinX, m_pSpinY})
        w->setEnabled(m_bRounded);
}

void C_ToolboxLines::ApplyToSelection(int mergeKey) {
    // Objects with neither line nor corner values are dropped before BeginChange, so they take no
    // part in the change.
    std::vector<C_Item*> items;
    for (C_Item* item : Selection())
        if (dynamic_cast<LINE_PARAMS*>(item) || dynamic_cast<C_ItemWBox*>(item))
            items.push_back(item);
    // Nothing has been written yet, so a refusal leaves the objects as they were.
    if (!BeginChange(items, mergeKey))
        return;
    for (C_Item* item : items) {
        if (auto* line = dynamic_cast<LINE_PARAMS*>(item)) {
            line->m_nStyle = m_nStyle;
            line->m_nWidth = m_nWidth;
        }
        if (auto* box = dynamic_cast<C_ItemWBox*>(item)) {
            box->m_sizeCorner = m_sizeRadius;
            box->m_bRounded = m_bRounded;
        }
    }
    EndChange(items);
}
