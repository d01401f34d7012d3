#pragma once

#include <QString>

// How the find and replace dialogs search through a view: the definition view in the captions of
// fields, the fill view in their values. currentPageOnly is true while the search is limited to the
// page shown. An answer of false means no (further) match, and the dialog says so.
class C_FindSink {
public:
    // The dialog opened or the user chose another scope: a new search begins.
    virtual void ScopeChanged() = 0;
    // Finds the next match and shows it.
    virtual bool FindNext(const QString& text, bool currentPageOnly) = 0;
    // Replaces in the match shown, then finds and shows the next one.
    virtual bool Replace(const QString& text, const QString& replacement, bool currentPageOnly) = 0;
    // Replaces every occurrence in the scope; false when there was nothing to replace.
    virtual bool ReplaceAll(const QString& text, const QString& replacement, bool currentPageOnly) = 0;

protected:
    ~C_FindSink() = default;
};
