#pragma once
// A viewer template: which strips an image viewer shows, its kind and size, and the bars of its two
// button strips. A template file (name + ".PRT") holds exactly this record.

#include "workspace/core/ButtonBar.h"

class CViewerTemplate {
public:
    static constexpr WORD kVersion = 2;
    static constexpr WORD kHostVersion = 1;
    static constexpr DWORD kDefaultKind = 36140;
    static constexpr DWORD kDefaultWidth = 800, kDefaultHeight = 500;

    void ResetToDefaults();
    // Writes version 2; reads versions 1 (whose fourth flag is dropped) and 2. Another version, or a
    // strip record other than version 1, throws CLErrorPtr 0x20005300.
    void Serialize(CArchive& archive, const NextBarId& nextId);

    bool left = true;
    bool bottom = true;
    bool lut = true;
    bool fourth = false;
    DWORD kind = kDefaultKind;
    DWORD width = kDefaultWidth;
    DWORD height = kDefaultHeight;
    ButtonBarList leftBars;
    ButtonBarList bottomBars;
};

// Where a template of the name is: the user's templates folder first, unless only shipped templates
// may be used, then the program's; empty when neither holds it.
CString FindViewerTemplateFile(const CString& name, bool shippedOnly);
// Fills the template from the file; a file the reader cannot take leaves the defaults, other errors of
// the record keep what was read.
void LoadViewerTemplate(CViewerTemplate& viewerTemplate, const CString& path, const NextBarId& nextId);
