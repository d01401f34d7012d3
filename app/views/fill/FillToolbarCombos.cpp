/*
 * Keeps the toolbar's face and size lists and the active text field in step, in both directions. A
 * user's pick fires activated, which asks m_activeView for the view at that moment and hands it
 * the face, or the size in tenths of a point. The other way, UpdateFromFontParams selects the
 * entries that match the given parameters, with the lists' signals blocked.
 */
#include "app/views/fill/FillToolbarCombos.h"

#include "app/model/appsettings/FontList.h"
#include "app/model/objects/FontParams.h"
#include "app/views/fill/FormFillView.h"
#include "platform/ui/ResourceIds.h"

#include <QFontDatabase>
#include <QSignalBlocker>

#include <cstdio>
#include <cstdlib>

C_FontComboBox::C_FontComboBox(QWidget* parent) : QComboBox(parent) {
    setObjectName(QStringLiteral("c%1").arg(pw::cmd::FillFont));
    setEditable(false);
    setFixedWidth(200);
    setMaxVisibleItems(12);
    setFont(QFontDatabase::systemFont(QFontDatabase::GeneralFont));
}

C_FontSizeComboBox::C_FontSizeComboBox(QWidget* parent) : QComboBox(parent) {
    setObjectName(QStringLiteral("c%1").arg(pw::cmd::FillFontSize));
    setEditable(false);
    setFixedWidth(60);
    setMaxVisibleItems(12);
    setFont(QFontDatabase::systemFont(QFontDatabase::GeneralFont));
    for (int n = 1; n <= 40; ++n) {
        addItem(QString::number(n));
        if (n < 10) {
            char text[32];
            // The format drops trailing zeros, so n = 1 gives "1.5", the same text SizeText builds
            // for 15 tenths; the exact match in UpdateFromFontParams depends on that.
            std::snprintf(text, sizeof text, "%.10g", n + 0.5);
            addItem(QString::fromLatin1(text));
        }
    }
    setCurrentIndex(-1);
}

// 95 gives "9.5", 120 gives "12" and 123 gives an empty string. 105 gives "10.5", which has no
// entry, so the lookup still ends without a selection.
QString C_FontSizeComboBox::SizeText(int tenths) {
    if (tenths <= 0)
        return {};
    if (tenths % 10 == 0)
        return QString::number(tenths / 10);
    if (tenths % 10 == 5)
        return QStringLiteral("%1.5").arg(tenths / 10);
    return {};
}

// "9.5" becomes 95. Text that does not start with a number becomes 0, which SetFieldFontSize
// ignores.
int C_FontSizeComboBox::TenthsFromText(const QString& text) {
    const QByteArray bytes = text.toLatin1();
    return int(std::strtod(bytes.constData(), nullptr) * 10.0);
}

C_FillToolbarCombos::C_FillToolbarCombos(const QStringList& fonts,
                                         std::function<C_FormFillView*()> activeView, QWidget* parent)
    : m_bOwned(parent == nullptr), m_pFont(new C_FontComboBox(parent)),
      m_pSize(new C_FontSizeComboBox(parent)), m_activeView(std::move(activeView)) {
    SetFonts(fonts);
    QObject::connect(m_pFont, &QComboBox::activated, m_pFont, [this](int index) {
        if (C_FormFillView* view = m_activeView ? m_activeView() : nullptr)
            view->SetFieldFontFace(m_pFont->itemText(index));
    });
    QObject::connect(m_pSize, &QComboBox::activated, m_pSize, [this](int index) {
        if (C_FormFillView* view = m_activeView ? m_activeView() : nullptr)
            view->SetFieldFontSize(C_FontSizeComboBox::TenthsFromText(m_pSize->itemText(index)));
    });
}

C_FillToolbarCombos::~C_FillToolbarCombos() {
    // With a parent, Qt's parent-child ownership deletes the lists, so deleting them here as well
    // would free them twice.
    if (m_bOwned) {
        delete m_pFont;
        delete m_pSize;
    }
}

void C_FillToolbarCombos::SetFonts(const QStringList& fonts) {
    m_installed = fonts;
    const QSignalBlocker block(m_pFont);
    m_pFont->clear();
    m_pFont->addItems(pw::fonts::ListedFaces(m_installed));
    // Nothing shows until a text field tells its own face.
    m_pFont->setCurrentIndex(-1);
}

void C_FillToolbarCombos::UpdateFromFontParams(const FONT_PARAMS* params) {
    const QSignalBlocker fontBlock(m_pFont);
    const QSignalBlocker sizeBlock(m_pSize);
    if (!params) {
        m_pFont->setCurrentIndex(-1);
        m_pSize->setCurrentIndex(-1);
        return;
    }
    const QString& face = params->GetFace();
    int found = m_pFont->findText(face, Qt::MatchFixedString);
    // An empty face is not added to the list; found stays -1 and nothing is selected.
    if (found < 0 && !face.isEmpty()) {
        // A face this machine lacks (a form made elsewhere) is listed beside the others.
        const QStringList listed = pw::fonts::ListedFaces(m_installed, face);
        m_pFont->clear();
        m_pFont->addItems(listed);
        found = pw::fonts::FindListedFace(listed, face);
    }
    m_pFont->setCurrentIndex(found);
    const QString size = C_FontSizeComboBox::SizeText(params->GetSize());
    m_pSize->setCurrentIndex(size.isEmpty() ? -1 : m_pSize->findText(size, Qt::MatchExactly));
}

void C_FillToolbarCombos::Enable(bool enable) {
    m_pFont->setEnabled(enable);
    m_pSize->setEnabled(enable);
}
