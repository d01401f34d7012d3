#pragma once

#include "platform/Archive.h"

#include <array>
#include <cstdint>

class C_Item;

// Every record of the form file (and of the object clipboard) ends with these eight bytes, so that
// a reader can step over data it does not know: a newer version's extra fields, a damaged object,
// an object of a class this program does not have.
inline constexpr std::array<std::uint8_t, 8> OBJECT_END_MARKER = {0xBA, 0xBE, 0xDE, 0xCA,
                                                                  0xDD, 0x12, 0x34, 0x56};

void WriteEndMarker(pw::Archive& ar);
// Reads up to and including the next complete marker; 1 when found. A device failure ends the
// scan with 0; the end of the data raises the archive's end-of-file exception.
int SkipToEndMarker(pw::Archive& ar);
// Writes the marker when storing (1), scans to it when loading.
int SerializeEndMarker(pw::Archive& ar);

// Reads one object record. A record that cannot be read (unknown class, another schema, damaged
// data) is skipped up to its marker and gives nullptr; so does anything that is not a new object.
// The end of the data still raises the archive's exception. The archive keeps pointers to what it
// read: a caller that drops an object keeps it alive until it has finished with the archive.
pw::Archive& operator>>(pw::Archive& ar, C_Item*& item);

// Enters the classes of the form file into a registry (the program's own by default). Safe to
// call again; readers and writers of the model call it before they start.
void RegisterFormClasses(pw::ArchiveClassRegistry& registry = pw::ArchiveClassRegistry::global());
