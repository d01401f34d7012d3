/*
 * Finds or creates the font for a font record and puts it into a device context for drawing. A
 * selector takes the font its record already holds, else one the cache finds, else makes one and
 * adds it to the cache. Entry, record and selector then share one counted holder, and that count
 * tells the sweep which fonts are still in use.
 */
#include "app/model/objects/FontCache.h"

#include "platform/Dc.h"

#include <QCoreApplication>
#include <QTimer>

#include <memory>

fontCache& fontCache::Instance() {
    static std::unique_ptr<fontCache> instance(new fontCache);
    return *instance;
}

fontCache::fontCache() {
    if (QCoreApplication* app = QCoreApplication::instance()) {
        m_timer = new QTimer(app);
        m_timer->setInterval(kSweepMilliseconds);
        // A sweep frees fonts only; it cannot open anything modal, but it still must not run
        // inside itself when a timer fires from a nested event loop.
        QObject::connect(m_timer.data(), &QTimer::timeout, [this] { DeleteUnused(); });
        m_timer->start();
    }
}

fontCache::~fontCache() {
    // The application object may have deleted the timer already; the QPointer is then null and the
    // delete does nothing.
    delete m_timer.data();
}

FontRef fontCache::Find(const FONT_PARAMS& params) const {
    // Equal keys do not prove equal fonts: sizes 120 and 129 both put 12 into the key, so
    // IsSameFont decides.
    const auto [first, last] = m_map.equal_range(params.GetCacheKey());
    for (auto it = first; it != last; ++it)
        if (it->second.IsSameFont(params))
            return it->second.FontReference();
    return FontRef();
}

void fontCache::AddEntry(const FONT_PARAMS& params, const FontRef& font) {
    FONT_PARAMS entry(params);
    entry.FontReference() = font;
    m_map.emplace(params.GetCacheKey(), std::move(entry));
}

void fontCache::DeleteUnused() {
    if (m_bSweeping)
        return;
    m_bSweeping = true;
    for (auto it = m_map.begin(); it != m_map.end();) {
        // A count of 1 is the entry's own reference. A font also held by one record and one
        // selector counts 3 and stays.
        if (it->second.FontReference().UseCount() == 1)
            it = m_map.erase(it);
        else
            ++it;
    }
    m_bSweeping = false;
}

pw::Font C_FontSelector::MakeFont(const FONT_PARAMS& p) {
    if (!p.IsValid())
        return pw::Font::fromPointSize(120, QStringLiteral("System"));
    pw::Font f;
    // At most 31 characters, as the platform's font record held.
    f.face = p.GetFace().left(31);
    f.height = p.GetSize();
    f.width = p.GetWidth();
    f.escapement = p.GetRotation();
    f.weight = p.IsBold() ? 700 : 400;
    f.italic = p.IsItalic();
    f.underline = p.IsUnderline();
    f.strikeOut = p.IsStrikeOut();
    return f;
}

C_FontSelector::C_FontSelector(const FONT_PARAMS* params)
    : m_crColor(params->GetColor()), m_nAlign(params->GetAlignment()) {
    // Refers to the record's mutable reference, so the assignments below leave the font in the
    // record, where the next selector finds it without searching the cache.
    FontRef& own = params->FontReference();
    if (!own.IsEmpty()) {
        m_font = own;
        return;
    }
    fontCache& cache = fontCache::Instance();
    FontRef found = cache.Find(*params);
    if (!found.IsEmpty()) {
        own = found;
        m_font = found;
        return;
    }
    m_font = FontRef(std::make_unique<pw::Font>(MakeFont(*params)));
    own = m_font;
    cache.AddEntry(*params, m_font);
}

void C_FontSelector::Select(pw::Dc* dc) {
    // Without this, a second Select on the same context would keep the selector's own colour and
    // alignment as the previous ones.
    Restore();
    m_pDC = dc;
    dc->setFont(*m_font.Get());
    m_crPrevious = dc->textColor();
    dc->setTextColor(m_crColor);
    m_nPreviousAlign = dc->textAlign();
    dc->setTextAlign(m_nAlign);
    dc->setBackgroundMode(pw::BackgroundMode::Transparent);
}

void C_FontSelector::Restore() {
    if (!m_pDC)
        return;
    m_pDC->setTextColor(m_crPrevious);
    m_pDC->setTextAlign(m_nPreviousAlign);
    m_pDC = nullptr;
}
