#pragma once

#include "app/model/objects/FontParams.h"

#include <QPointer>
#include <QTimer>

#include <map>

namespace pw {
class Dc;
}

// The process-wide store of created fonts: records that denote the same font share one. Every
// 60 seconds the fonts that no record refers to any more are freed.
class fontCache {
public:
    static constexpr int kSweepMilliseconds = 60000;

    static fontCache& Instance();
    ~fontCache();
    fontCache(const fontCache&) = delete;
    fontCache& operator=(const fontCache&) = delete;

    // The font of the first entry (in key order) that denotes the same font as params; an empty
    // reference when there is none.
    FontRef Find(const FONT_PARAMS& params) const;
    // Keeps a copy of params holding font under params' key.
    void AddEntry(const FONT_PARAMS& params, const FontRef& font);
    // Frees every font that only the cache still holds. A sweep that would start while one runs
    // is skipped.
    void DeleteUnused();

    int GetEntryCount() const { return int(m_map.size()); }
    // The sweep timer; null when there was no application object when the cache was created.
    const QTimer* GetTimer() const { return m_timer.data(); }

private:
    fontCache();

    std::multimap<std::uint32_t, FONT_PARAMS> m_map;
    // Owned by the application object, so that it goes with the event loop that drives it.
    QPointer<QTimer> m_timer;
    bool m_bSweeping = false;
};

// Finds or creates the font of a record and selects it, with the record's colour and alignment,
// into a device context.
class C_FontSelector {
public:
    // Afterwards params' font reference and the selector's hold the font.
    explicit C_FontSelector(const FONT_PARAMS* params);
    ~C_FontSelector() { Restore(); }
    C_FontSelector(const C_FontSelector&) = delete;
    C_FontSelector& operator=(const C_FontSelector&) = delete;

    // Selects the font, sets text colour and alignment (keeping the previous ones) and the
    // transparent background mode.
    void Select(pw::Dc* dc);
    // Puts the previous text colour and alignment back; the font stays selected.
    void Restore();
    FontRef GetFont() const { return m_font; }
    const pw::Font& Font() const { return *m_font.Get(); }

    // The font a record is drawn with: an invalid record gets the 12-point screen font of the
    // face "System".
    static pw::Font MakeFont(const FONT_PARAMS& params);

private:
    FontRef m_font;
    COLORREF m_crPrevious = 0;
    COLORREF m_crColor = 0;
    int m_nPreviousAlign = 0;
    int m_nAlign = 0;
    pw::Dc* m_pDC = nullptr;
};
