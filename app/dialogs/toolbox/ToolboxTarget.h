#pragma once

#include "app/model/objects/Geometry.h"

#include <vector>

class C_Item;
class C_Page;

// What the toolboxes work on: the selection of the active definition view. The program answers
// for whichever definition view is active at the moment of the call; the toolboxes keep no object
// between calls.
class C_ToolboxTarget {
public:
    // The page of the active definition view; nullptr while no definition view is active, and then
    // no toolbox changes anything.
    virtual C_Page* GetPage() const = 0;
    // The selected objects in drawing order; the first is the one whose values a toolbox shows.
    virtual std::vector<C_Item*> GetSelection() const = 0;
    // The smallest rectangle around the selected objects' rectangles, normalised.
    virtual DocRect GetSelectionRect() const = 0;
    // Called before a toolbox changes objects: ends an in-place edit or a drag in progress.
    virtual void BeginChange() = 0;
    // Called after a change: the view repaints the selection's marks and handles and its status
    // bar (the objects themselves are redrawn through their page).
    virtual void EndChange() = 0;

protected:
    ~C_ToolboxTarget() = default;
};
