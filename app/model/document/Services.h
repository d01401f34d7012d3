#pragma once

#include "app/model/editors/FillHelperControl.h"
#include "app/model/objects/Geometry.h"

#include <memory>

namespace pw {
class Dc;
}

// What a view offers the window of an in-place editor; app/views implements it.
class EditorHost {
public:
    virtual ~EditorHost() = default;
};

// How objects and their editors reach the view that hosts them, without knowing the view class.
// A services object is an editor's notification sink. Unlike the sink it has a virtual destructor:
// objects that edit in place own and delete their services object through this interface.
class SERVICES : public C_FillHelperControl::FILL_NOTIFY_SINK {
public:
    virtual ~SERVICES() = default;
    // Editing is over; the caller must not use this object afterwards in definition mode.
    void EndEditing() override = 0;
    // A new device context of the view, mapped like the view at this moment; the caller holds it
    // until it hands it back to ReleaseDC, which frees it.
    virtual pw::Dc* GetDC() = 0;
    // Gives a device context the view's mapping.
    virtual void PrepareDC(pw::Dc* dc) = 0;
    // Frees a device context from GetDC; nullptr does nothing.
    virtual void ReleaseDC(pw::Dc* dc) = 0;
    virtual EditorHost* GetView() = 0;
    // Repaints a rectangle given in tenths of a millimetre.
    virtual void InvalidateDocRect(const DocRect& rect) = 0;
    // True when the view took the key and the caller must not handle it.
    virtual bool FilterMessage(int key, Qt::KeyboardModifiers modifiers) {
        (void)key;
        (void)modifiers;
        return false;
    }
};

// The definition view's services for one in-place edit.
class DEF_SERVICES : public SERVICES {
public:
    // The page rectangle as it was when the edit began.
    virtual DocRect GetPageRect() const = 0;
};

// The fill view's services, one per fill view, lent to every field activation.
class FILL_SERVICES : public SERVICES {};
