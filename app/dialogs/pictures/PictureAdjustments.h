#pragma once

#include "app/dialogs/controls/ColourPicker.h"

class CKV_Bitmap;

// What one press of "Provést" on the adjustment page asks for. Every choice is applied in one
// fixed order (turn, mirror or flip; colour depth; colour change; negative; brightness and
// contrast), whatever order the user set them in.
struct PICTURE_ADJUSTMENTS {
    enum Turn { TURN_NONE, TURN_90, TURN_180, TURN_270, TURN_MIRROR, TURN_FLIP };
    enum Depth {
        DEPTH_KEEP,
        DEPTH_MONOCHROME,
        DEPTH_GRAYSCALE,
        DEPTH_16COLORS,
        DEPTH_256COLORS,
        DEPTH_TRUECOLOR
    };

    Turn turn = TURN_NONE;
    Depth depth = DEPTH_KEEP;
    // The colour change: the surrounding colour is taken away (SubLight), then the filter applied.
    bool changeColours = false;
    ColourRef surrounding = 0x000000;
    ColourRef filter = 0xFFFFFF;
    bool negative = false;
    // -100 to 100 each.
    int brightness = 0;
    int contrast = 0;

    // Nothing chosen: applying changes nothing and is no step of its own. A colour change counts as
    // a choice even with colours that leave the pixels as they are.
    bool IsEmpty() const {
        return turn == TURN_NONE && depth == DEPTH_KEEP && !changeColours && !negative && brightness == 0 &&
               contrast == 0;
    }
};

// Applies the choices to picture in their fixed order; answers whether anything was chosen.
bool ApplyPictureAdjustments(CKV_Bitmap& picture, const PICTURE_ADJUSTMENTS& adjustments);
