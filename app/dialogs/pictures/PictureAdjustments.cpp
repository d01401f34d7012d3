/*
 * Turns one set of choices into calls on the picture, which it changes in place. Each of the two
 * switches makes at most one call, and later steps work on the pixels the earlier ones left, so
 * moving a step changes the result.
 */
#include "app/dialogs/pictures/PictureAdjustments.h"

#include "imaging/Bitmap.h"

bool ApplyPictureAdjustments(CKV_Bitmap& picture, const PICTURE_ADJUSTMENTS& a) {
    // Answered before the picture is touched, so after false it is unchanged.
    if (a.IsEmpty())
        return false;
    switch (a.turn) {
    case PICTURE_ADJUSTMENTS::TURN_90:
        picture.Turn(1);
        break;
    case PICTURE_ADJUSTMENTS::TURN_180:
        picture.Turn(2);
        break;
    case PICTURE_ADJUSTMENTS::TURN_270:
        picture.Turn(3);
        break;
    case PICTURE_ADJUSTMENTS::TURN_MIRROR:
        picture.Mirror();
        break;
    case PICTURE_ADJUSTMENTS::TURN_FLIP:
        picture.Flip();
        break;
    case PICTURE_ADJUSTMENTS::TURN_NONE:
        break;
    }
    switch (a.depth) {
    case PICTURE_ADJUSTMENTS::DEPTH_MONOCHROME:
        picture.ConvertToMonochrome();
        break;
    case PICTURE_ADJUSTMENTS::DEPTH_GRAYSCALE:
        picture.ConvertToGrayScale();
        break;
    case PICTURE_ADJUSTMENTS::DEPTH_16COLORS:
        picture.ConvertTo16Colors();
        break;
    case PICTURE_ADJUSTMENTS::DEPTH_256COLORS:
        picture.ConvertTo256Colors();
        break;
    case PICTURE_ADJUSTMENTS::DEPTH_TRUECOLOR:
        picture.ConvertToTrueColor();
        break;
    case PICTURE_ADJUSTMENTS::DEPTH_KEEP:
        break;
    }
    if (a.changeColours) {
        picture.SubLight(a.surrounding);
        picture.Filter(a.filter);
    }
    if (a.negative)
        picture.Negative();
    // One value is enough: brightness 20 with contrast 0 makes the call with 20 and 0.
    if (a.brightness != 0 || a.contrast != 0)
        picture.BrightnessContrast(a.brightness, a.contrast);
    return true;
}
