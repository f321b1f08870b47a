#pragma once
// Turns a saved report into HTML with the style sheet that the report names in its own folder. The
// report and its style sheet are outside input: the XML is read without network or DTD loading, and the
// transformation may read local files but never the network, nor write files or create folders.

#include "platform/classlib/CString.h"

class CApp_ReportDisplay {
public:
    // False with the reason in the error text; nothing is written either way.
    static bool Transform(const CString& xmlPath, CString& html, CString& error);
    // Hands the report to the help hook, whose window shows it; false when no handler took it.
    static bool Show(const CString& xmlPath);
};
