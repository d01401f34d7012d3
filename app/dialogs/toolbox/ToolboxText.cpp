/*
 * Edits font, alignment, rotation, text content and caption place for the selected text objects
 * and fields. For a field, a pair of radio buttons decides whether its caption or its own text is
 * meant; a text object ignores that choice. UpdateFromSelection loads the members from the first
 * object, enables the groups that apply and calls ShowValues. Each control's handler changes its
 * members and calls ApplyToSelection, which writes them to all fitting objects, so a setting the
 * user did not touch is also carried over from the first object.
 */
#include "app/dialogs/toolbox/ToolboxText.h"

#include "app/dialogs/settings/ObjSettPropertySheet.h"
#include "app/dialogs/settings/TextControls.h"
#include "app/dialogs/toolbox/ToolboxTarget.h"
#include "app/model/fields/IBoxedColumn.h"
#include "app/model/fields/ITextColumn.h"
#include "app/model/objects/ItemText.h"

#include "platform/NumText.h"
#include "platform/ui/ResourceIds.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QEvent>
#include <QPlainTextEdit>
#include <QSignalBlocker>

#include <algorithm>

namespace {

constexpr int kFace = 1000;
constexpr int kSize = 1026;
constexpr int kText = 1111;
constexpr int kBold = 1177;
constexpr int kItalic = 1178;
constexpr int kUnderline = 1179;
constexpr int kCaption = 1025;
constexpr int kPreset = 1383;
constexpr int kNoCaption = 1446;

// Degrees are used within the toolbox, while FONT_PARAMS counts in tenths of a degree; degreesOf
// and ApplyToSelection convert between them.
struct Turn {
    int id;
    int degrees;
};
// The order matters: the constructor gives entry i the icon Turn0 + i. The same holds for kAligns
// and AlignLeft.
constexpr Turn kTurns[] = {{1104, 0}, {1157, 90}, {1106, 180}, {1159, 270}};

struct Align {
    int id;
    int flags;
};
constexpr Align kAligns[] = {{1183, 0}, {1184, 6}, {1311, 2}};

// A caption place is a side from 0 to 3 and a position along it from 0 to 2. A position of 3 means
// no caption and has its own button, kNoCaption.
struct Place {
    int id;
    int side;
    int along;
};
// Each pair occurs once and is looked up by value, so the order is free. The ids double as icon
// ids.
constexpr Place kPlaces[] = {{1121, 0, 0}, {1122, 0, 2}, {1123, 0, 1}, {1130, 1, 1},
                             {1132, 1, 2}, {1131, 1, 0}, {1124, 2, 0}, {1125, 2, 2},
                             {1126, 2, 1}, {1127, 3, 0}, {1128, 3, 2}, {1129, 3, 1}};

// Stored texts break lines with a single CR; the edit shows line feeds.
QString toStored(QString text) {
    return text.replace(QLatin1Char('\n'), QLatin1Char('\r'));
}
QString toShown(QString text) {
    // Pairs must go first: replacing single CRs right away would turn each CR LF into two line
    // breaks.
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    return text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
}

// There are buttons for quarter turns only, so any other angle, such as 450 tenths, counts as 0.
int degreesOf(int tenths) {
    switch (tenths) {
    case 900:
        return 90;
    case 1800:
        return 180;
    case 2700:
        return 270;
    default:
        return 0;
    }
}

QPoint centreOf(const DocRect& r) {
    return {(r.left + r.right) / 2, (r.top + r.bottom) / 2};
}

// A turned text keeps its centre, as far as the page lets it: a text that would stick out over
// an edge is moved back to lie whole on the page instead of being cut to what fits.
void TurnAboutCentre(C_ItemText* text, QPoint centre) {
    // The size is measured with the font parameters the text has now, so the turn must already be
    // set.
    const QSize s = text->MeasureText();
    int left = centre.x() - s.width() / 2;
    // SetPosition takes the left and bottom edges. A centre of (100, 100) and a size of 40 by 20
    // give left 80 and bottom 110.
    int bottom = centre.y() + s.height() / 2;
    if (C_ItemContext* context = text->GetContext()) {
        const DocRect page = context->GetPageRect().Normalized();
        // On a page from 0 to 2100, a text 300 wide at left 1900 moves back to 1800. For a text
        // wider than the page, max keeps the upper limit from falling below the lower one, which
        // std::clamp does not allow; the text then starts at the left edge.
        left = std::clamp(left, page.left, std::max(page.left, page.right - s.width()));
        // A text taller than the page ends up with its bottom on the page's bottom edge, by the
        // same guard.
        bottom = std::clamp(bottom, std::min(page.bottom, page.top + s.height()), page.bottom);
    }
    text->SetPosition({left, bottom});
}

} // namespace

C_ToolboxText::C_ToolboxText(QRect* place, QWidget* parent)
    : C_Toolbox(pw::dlg::ToolboxText, place, true, parent) {
    m_pFace = Control<QComboBox>(kFace);
    m_pSize = Control<QComboBox>(kSize);
    m_pText = Control<QPlainTextEdit>(kText);

    SetIcon(kBold, pw::icon::Bold);
    SetIcon(kItalic, pw::icon::Italic);
    SetIcon(kUnderline, pw::icon::Underline);
    for (int i = 0; i < 4; ++i)
        SetIcon(kTurns[i].id, pw::icon::Turn0 + i);
    for (int i = 0; i < 3; ++i)
        SetIcon(kAligns[i].id, pw::icon::AlignLeft + i);
    for (const Place& p : kPlaces)
        SetIcon(p.id, p.id);
    SetIcon(kNoCaption, pw::icon::NoCaption);

    TextControls::FillFaces(m_pFace, m_strFace);
    m_pSize->addItems(TextControls::SizeEntries(3, 100));
    m_pSize->setCurrentIndex(0);
    // One target must be checked before the first UpdateFromSelection, which reads it through
    // IsCaptionTarget.
    Control<QAbstractButton>(kCaption)->setChecked(true);

    // QComboBox raises activated only for a user's choice, even of the entry already shown, so
    // setting the index from code applies nothing.
    connect(m_pFace, &QComboBox::activated, this, [this](int index) {
        if (index < 0)
            return;
        m_strFace = m_pFace->itemText(index);
        ApplyToSelection();
    });
    connect(m_pSize, &QComboBox::activated, this, [this](int index) {
        if (index < 0)
            return;
        m_nSize = TextControls::SizeFromEntry(m_pSize->itemText(index));
        ApplyToSelection();
    });
    for (auto [id, member] :
         {std::pair{kBold, &m_bBold}, std::pair{kItalic, &m_bItalic}, std::pair{kUnderline, &m_bUnderline}}) {
        auto* box = Control<QAbstractButton>(id);
        connect(box, &QAbstractButton::clicked, this, [this, box, member = member] {
            *member = box->isChecked();
            ApplyToSelection();
        });
    }
    for (const Turn& t : kTurns)
        connect(Control<QAbstractButton>(t.id), &QAbstractButton::clicked, this, [this, t] {
            CheckOnly({1104, 1157, 1106, 1159}, t.id);
            m_nRotation = t.degrees;
            ApplyToSelection();
        });
    for (const Align& a : kAligns)
        connect(Control<QAbstractButton>(a.id), &QAbstractButton::clicked, this, [this, a] {
            CheckOnly({1183, 1184, 1311}, a.id);
            m_nAlign = a.flags;
            ApplyToSelection();
        });
    for (const Place& p : kPlaces)
        connect(Control<QAbstractButton>(p.id), &QAbstractButton::clicked, this, [this, p] {
            m_nCaptionSide = p.side;
            m_nCaptionAlong = p.along;
            // From here on the place is the user's own choice, so ApplyToSelection may write it to
            // every selected field.
            m_bCaptionKnown = true;
            ShowValues();
            ApplyToSelection();
        });
    connect(Control<QAbstractButton>(kNoCaption), &QAbstractButton::clicked, this, [this] {
        m_nCaptionAlong = 3; // the side stays
        m_bCaptionKnown = true;
        ShowValues();
        ApplyToSelection();
    });
    // Unlike activated and clicked, textChanged is also raised by setPlainText, so code that fills
    // this edit has to block its signals. The merge key ties successive keystrokes together until
    // the edit loses the focus.
    connect(m_pText, &QPlainTextEdit::textChanged, this, [this] {
        m_strText = toStored(TextControls::KeepCp1250(m_pText));
        ApplyToSelection(kText);
    });
    // QPlainTextEdit has no editingFinished signal, so the end of typing is taken from its focus
    // event.
    m_pText->installEventFilter(this);

    connect(Control<QAbstractButton>(kCaption), &QAbstractButton::clicked, this, [this] {
        // The radios must be switched first, since UpdateFromSelection reads them to pick the
        // source of the values.
        CheckOnly({kCaption, kPreset}, kCaption);
        UpdateFromSelection();
        // The groups are set after UpdateFromSelection because that call starts by disabling them
        // all.
        EnableGroup(AlignGroup, false);
        EnableGroup(CaptionGroup, true);
        EnableGroup(RotationGroup, true);
    });
    connect(Control<QAbstractButton>(kPreset), &QAbstractButton::clicked, this, [this] {
        CheckOnly({kCaption, kPreset}, kPreset);
        UpdateFromSelection();
        EnableGroup(AlignGroup, true);
        EnableGroup(FontGroup, true);
        EnableGroup(CaptionGroup, false);
        // The text edit belongs to CaptionGroup, so it has to be enabled again after that group is
        // disabled.
        m_pText->setEnabled(true);
        EnableGroup(RotationGroup, false);
    });

    UpdateFromSelection();
}

// The side does not matter when there is no caption. An unknown pair gives 0, which matches no
// button, so ShowValues leaves them all unchecked.
int C_ToolboxText::CaptionRadio(int side, int along) {
    if (along == 3)
        return kNoCaption;
    for (const Place& p : kPlaces)
        if (p.side == side && p.along == along)
            return p.id;
    return 0;
}

// The check state of the radio is the only record of the chosen target.
bool C_ToolboxText::IsCaptionTarget() const {
    return Control<QAbstractButton>(kCaption)->isChecked();
}

void C_ToolboxText::CheckOnly(std::initializer_list<int> ids, int checked) {
    for (int id : ids)
        Control<QAbstractButton>(id)->setChecked(id == checked);
}

void C_ToolboxText::EnableGroup(Group group, bool enable) {
    auto set = [this, enable](int id) { Control(id)->setEnabled(enable); };
    switch (group) {
    case FontGroup:
        for (int id : {kFace, kSize, kBold, kItalic, kUnderline})
            set(id);
        break;
    case AlignGroup:
        for (const Align& a : kAligns)
            set(a.id);
        break;
    case CaptionGroup:
        for (const Place& p : kPlaces)
            set(p.id);
        set(kNoCaption);
        set(kText);
        break;
    case RotationGroup:
        for (const Turn& t : kTurns)
            set(t.id);
        break;
    case TargetGroup:
        set(kCaption);
        set(kPreset);
        break;
    }
}

void C_ToolboxText::UpdateFromSelection() {
    // Everything starts disabled and each branch below enables what fits, so with nothing selected
    // the controls stay disabled and keep their last values.
    for (Group g : {FontGroup, AlignGroup, CaptionGroup, RotationGroup, TargetGroup})
        EnableGroup(g, false);
    // The side and position may come from an earlier selection; they count again only once a field
    // supplies them or the user clicks a place.
    m_bCaptionKnown = false;
    const std::vector<C_Item*> items = Selection();
    if (items.empty())
        return;
    C_Item* first = items.front();
    auto takeFont = [this](const FONT_PARAMS& f) {
        m_strFace = f.GetFace();
        m_nSize = f.GetSize();
        m_bBold = f.IsBold();
        m_bItalic = f.IsItalic();
        m_bUnderline = f.IsUnderline();
    };
    // A text object has no caption, so the target radios stay disabled and their state is not
    // consulted.
    if (auto* text = dynamic_cast<C_ItemText*>(first)) {
        const FONT_PARAMS f = text->GetFontParams();
        takeFont(f);
        m_nAlign = f.GetAlignment();
        m_nRotation = degreesOf(f.GetRotation());
        EnableGroup(FontGroup, true);
        EnableGroup(RotationGroup, true);
    } else if (IsCaptionTarget()) {
        // If the first object has no caption, no group is enabled and the earlier values are
        // shown.
        if (auto* field = dynamic_cast<C_IBoxedColumn*>(first)) {
            takeFont(field->m_fpCaption);
            m_strText = field->GetCaption();
            m_nCaptionSide = field->m_posCaption.GetSide();
            m_nCaptionAlong = field->m_posCaption.GetPlace();
            m_bCaptionKnown = true;
            m_nRotation = degreesOf(field->m_fpCaption.GetRotation());
            for (Group g : {FontGroup, CaptionGroup, RotationGroup, TargetGroup})
                EnableGroup(g, true);
        }
    } else {
        if (auto* field = dynamic_cast<C_ITextColumn*>(first)) {
            const FONT_PARAMS& f = *field->GetTextParams();
            takeFont(f);
            m_nAlign = f.GetAlignment();
            m_strText = field->GetText();
        }
        for (Group g : {AlignGroup, FontGroup, TargetGroup})
            EnableGroup(g, true);
        m_pText->setEnabled(true);
    }
    ShowValues();
}

void C_ToolboxText::ShowValues() {
    const QSignalBlocker bf(m_pFace), bs(m_pSize), bt(m_pText);
    TextControls::ShowFace(m_pFace, m_strFace);
    // The size is held in tenths, so 105 looks for "10.5". A size missing from the list gives
    // index -1 and an empty choice, while m_nSize keeps the value.
    m_pSize->setCurrentIndex(m_pSize->findText(pw::formatG(m_nSize / 10.0, 10, false), Qt::MatchFixedString));
    Control<QAbstractButton>(kBold)->setChecked(m_bBold);
    Control<QAbstractButton>(kItalic)->setChecked(m_bItalic);
    Control<QAbstractButton>(kUnderline)->setChecked(m_bUnderline);
    const int place = CaptionRadio(m_nCaptionSide, m_nCaptionAlong);
    for (const Place& p : kPlaces)
        Control<QAbstractButton>(p.id)->setChecked(p.id == place);
    Control<QAbstractButton>(kNoCaption)->setChecked(place == kNoCaption);
    // setPlainText puts the cursor at the start and clears the edit's undo history, so it is
    // called only when the text really differs. The comparison uses the stored form, with CR as
    // the line break.
    if (toStored(m_pText->toPlainText()) != m_strText)
        m_pText->setPlainText(toShown(m_strText));
    for (const Align& a : kAligns)
        Control<QAbstractButton>(a.id)->setChecked(a.flags == m_nAlign);
    for (const Turn& t : kTurns)
        Control<QAbstractButton>(t.id)->setChecked(t.degrees == m_nRotation);
}

bool C_ToolboxText::eventFilter(QObject* watched, QEvent* event) {
    // Typing ends when the edit loses the focus: the next typing is a step of its own.
    if (watched == m_pText && event->type() == QEvent::FocusOut)
        EndMerge();
    return C_Toolbox::eventFilter(watched, event);
}

void C_ToolboxText::ApplyToSelection(int mergeKey) {
    const std::vector<C_Item*> items = Selection();
    if (!BeginChange(items, mergeKey))
        return;
    // Content is written only to a single object; with several fields selected, each keeps its own
    // text and only the formatting is shared.
    const bool single = items.size() == 1;
    const bool caption = IsCaptionTarget();
    auto setFont = [this](FONT_PARAMS& f) {
        // The clamp comes before the cast, so no size can wrap around in 16 bits: 3000 is written
        // as 2499.
        f.SetFaceAndSize(m_strFace, static_cast<std::uint16_t>(std::clamp(m_nSize, 1, 2499)));
        f.SetStyle(m_bBold, m_bItalic, m_bUnderline, false);
    };
    for (C_Item* item : items) {
        if (auto* text = dynamic_cast<C_ItemText*>(item)) {
            FONT_PARAMS f = text->GetFontParams();
            // The centre has to be taken before SetFontParams, which can change the rectangle.
            const QPoint oldCentre = centreOf(text->GetRect());
            const int oldRotation = f.GetRotation();
            setFont(f);
            f.SetAlignment(m_nAlign);
            f.SetRotation(m_nRotation * 10);
            text->SetFontParams(f);
            // Only a turn moves the text; a change of face, size or style alone leaves its
            // position as it is.
            if (f.GetRotation() != oldRotation)
                TurnAboutCentre(text, oldCentre);
            continue;
        }
        if (caption) {
            if (auto* field = dynamic_cast<C_IBoxedColumn*>(item)) {
                // The parameters are changed in a copy and handed back through SetCaptionParams;
                // the field's own are not edited in place.
                FONT_PARAMS f = field->m_fpCaption;
                setFont(f);
                if (single)
                    field->SetCaption(m_strText);
                // When the first object is a text and fields are selected with it, no place was
                // read, so the fields keep theirs although they take the font.
                if (m_bCaptionKnown)
                    field->SetCaptionPosition(m_nCaptionSide, m_nCaptionAlong);
                f.SetRotation(m_nRotation * 10);
                field->SetCaptionParams(f);
            }
        } else if (auto* field = dynamic_cast<C_ITextColumn*>(item)) {
            // Rotation is not written for a field's own text, which is why its buttons are
            // disabled for this target.
            FONT_PARAMS f = *field->GetTextParams();
            setFont(f);
            f.SetAlignment(m_nAlign);
            if (single)
                field->SetText(m_strText);
            field->SetTextParams(f);
        }
    }
    EndChange(items);
}
