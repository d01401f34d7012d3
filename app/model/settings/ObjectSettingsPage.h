#pragma once

#include "app/model/objects/Geometry.h"

// Dialog ids of the object-settings pages; the page list is kept in this order.
enum : unsigned {
    IDD_FORMULA_SETTINGS = 314,
    IDD_LINES_SETTINGS = 500,
    IDD_OBJECTS_SETTINGS = 501,
    IDD_LEGEND_SETTINGS = 502,
    IDD_FILL_SETTINGS = 503,
    IDD_FCOLUMN_SETTINGS = 504,
    IDD_CHECK_SETTINGS = 505,
    IDD_COMBO_SETTINGS = 506,
    IDD_BARCODE_SETTINGS = 507,
    IDD_PICTURE_PAGE = 235,
};

// One page of the object-settings sheet as data: objects fill its members before the sheet opens and
// read back the groups whose changed flag is set after OK. The dialogs show these objects; nothing
// here needs a widget.
class C_ObjectSettingsPage {
public:
    C_ObjectSettingsPage(unsigned idd, int image) : m_nIDD(idd), m_nImage(image) {}
    virtual ~C_ObjectSettingsPage() = default;
    C_ObjectSettingsPage(const C_ObjectSettingsPage&) = delete;
    C_ObjectSettingsPage& operator=(const C_ObjectSettingsPage&) = delete;

    // Another object (or another level of the same object) offers a page of the same id; other is
    // deleted right after the call. The base marks this page shared.
    virtual void MergeWith(C_ObjectSettingsPage& other) {
        (void)other;
        m_bShared = true;
    }
    // The page's client size in dialog units.
    virtual DocRect GetPageRect() const { return {0, 0, 215, 241}; }
    virtual bool IsApplicable() const { return true; }

    unsigned GetIDD() const { return m_nIDD; }
    int GetImageIndex() const { return m_nImage; }

    // The page stands for more than one object.
    bool m_bShared = false;

private:
    unsigned m_nIDD;
    int m_nImage;
};
