#pragma once
// The visible texts of the panels and dialogs: a head per dialog name and a text per item id, read from
// the dialog help file in the share folder's XML folder. One reader serves the process; destroying it
// makes the next lookup read the file again.

#include "platform/classlib/CString.h"
#include "platform/wintypes.h"
#include "store/base/XML_DOMDocument.h"

#include <memory>
#include <vector>

// One hover-help area of a panel; the reader uses only its id and text.
struct SHelpRegion {
    CString id;
    // In the client coordinates of the window, or of the panel when there is no window.
    RECT rectangle{0, 0, 0, 0};
    HWND window{};
    CString text;
};

class CDialogHelpReader {
public:
    static constexpr const wchar_t* kFileName = L"Quorvel_DialogHelp_English.xml";
    static constexpr const wchar_t* kRootName = L"Quorvel_DialogHelp";

    virtual ~CDialogHelpReader() = default;

    // Creates the reader and reads the file when there is none.
    static CDialogHelpReader& GetInstance();
    static void DestroyInstance();

    // Each answers true; the text is left untouched when the file has none for the dialog (and item).
    bool GetDialogHead(const CString& dialogName, CString& head) const;
    bool GetHelp(const CString& dialogName, SHelpRegion& help) const;
    // The texts of all the dialog's items; none when the file has no such dialog.
    std::vector<CString> GetHelpTexts(const CString& dialogName) const;

    // The first child of the parent of that element name whose "ID" is the id; empty when none.
    static KetraVessamo::CXML_DOMNode FindChild(const KetraVessamo::CXML_DOMNode& parent, const CString& name,
                                                const CString& id);

private:
    CDialogHelpReader();

    KetraVessamo::CXML_DOMDocument m_document;
    KetraVessamo::CXML_DOMNode m_root;
};
