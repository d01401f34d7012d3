#pragma once

// Ids of the updater's own resources (resources/strings.txt, resources/102.ui, resources/icons).
namespace pwupdate {

// Strings.
inline constexpr int IDS_NO_PATH = 2;
inline constexpr int IDS_CANNOT_UPDATE = 3;
inline constexpr int IDS_UPDATING = 4;
inline constexpr int IDS_UPDATED = 5;
inline constexpr int IDS_TARGET_VERSION = 6;
inline constexpr int IDS_ASK_UPDATE = 7;
inline constexpr int IDS_TITLE = 10;
inline constexpr int IDS_TARGET = 12;
inline constexpr int IDS_NO_CABINET = 15;
inline constexpr int IDS_NO_EXTRACTOR = 16; // kept in the table; the cabinet is read in-process
inline constexpr int IDS_NO_INSTALLATION = 17;
inline constexpr int IDS_CABINET_DAMAGED = 18;
inline constexpr int IDS_CABINET_MULTIPART = 19;
inline constexpr int IDS_CABINET_TOO_LARGE = 20;
inline constexpr int IDS_CABINET_BAD_NAME = 21;
inline constexpr int IDS_CABINET_DUPLICATE = 22;
inline constexpr int IDS_CABINET_NO_README = 23;
inline constexpr int IDS_EXTRACT_FAILED = 24;
inline constexpr int IDS_COPY_FAILED = 25;
inline constexpr int IDS_VERSION_NOT_WRITTEN = 26;
inline constexpr int IDS_README_NOT_OPENED = 27;
inline constexpr int IDS_NOTHING_CHANGED = 30;
inline constexpr int IDS_NOT_RESTORED = 31;
inline constexpr int IDS_OLD_BYTES_IN = 32;
inline constexpr int IDS_NEW_FILE_NOT_REMOVED = 33;
inline constexpr int IDS_SAVE_OLD_BYTES = 34;

// Dialog 102 and its controls (objectName "c" + id).
inline constexpr int IDD_UPDATE = 102;
inline constexpr int IDC_TARGET = 1001;
inline constexpr int IDC_INSTALLED = 1002;
inline constexpr int IDC_INSTALL = 1004;
inline constexpr int IDC_STATUS = 1005;
inline constexpr int IDC_INSTALL_DIR = 1006;
inline constexpr int IDC_CLOSE = 2;

// Icons: 128 the program's (window, bottom left), 129 the service pack's (top left).
inline constexpr int IDI_PROGRAM = 128;
inline constexpr int IDI_SERVICE_PACK = 129;

} // namespace pwupdate
