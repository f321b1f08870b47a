#pragma once
// One file format that a document can be saved in or exported to, as the save dialog offers it and an
// experiment container records it, and the list of those a document offers.

#include "platform/classlib/CString.h"

#include <vector>

struct SFileFormat {
    // Shown in the file dialog's list of types.
    CString description;
    // Without the dot ("xvk" for the experiment formats).
    CString extension;
    // The file adapter behind the format, or a copy of the extension.
    CString adapter;
    // What a save-as command is handed as its format argument.
    CString typeName;

    friend bool operator==(const SFileFormat&, const SFileFormat&) = default;
};

using CFileFormatArray = std::vector<SFileFormat>;
