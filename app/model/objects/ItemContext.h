#pragma once

#include "app/model/objects/Geometry.h"

class C_Item;

// What an object asks of the page it lies on.
class C_ItemContext {
public:
    virtual ~C_ItemContext() = default;
    // The page rectangle, tenths of a millimetre.
    virtual DocRect GetPageRect() const = 0;
    virtual void OnItemChanged(C_Item* item) = 0;
};
