/*
 * Looks up panel and dialog texts in an XML help file that is parsed once, when the single reader
 * is first asked for. The constructor keeps the document's root element, and the lookups walk down
 * from it: FindChild picks a dialog or item by element name and "ID", and FirstChildText takes the
 * text out. Lookups change nothing in the reader, and a missing element simply yields no text.
 */
#include "workspace/core/DialogHelpReader.h"

#include "automation/core/AppEnvironment.h"

using KetraVessamo::CVeskString;
using KetraVessamo::CXML_DOMNode;

namespace {

std::unique_ptr<CDialogHelpReader> g_reader;

// Names and paths are wide strings here, so each comparison with the document's strings goes
// through this conversion.
CVeskString Vesk(const CString& text) {
    return CVeskString::FromWide(text.Str());
}

// The text of the node's first child when that child is a text node.
bool FirstChildText(const CXML_DOMNode& node, CString& text) {
    // Only child 0 is examined: an element whose first child is another element gives false even
    // if text follows it. The output is assigned only on success, so callers can pass a string
    // that already holds a fallback.
    const CXML_DOMNode first = node.GetChildNode(0);
    CVeskString value;
    if (first.GetNodeType() != KetraVessamo::NODE_TEXT || !first.GetText(value))
        return false;
    text = CString(value.ToWide());
    return true;
}

} // namespace

// A file that does not load, or whose root has another name, leaves no root node. The reader still
// exists then, so the file is not tried again until DestroyInstance.
CDialogHelpReader::CDialogHelpReader() {
    const CString path = CAppEnvironment::GetInstance().GetXMLPath() + kFileName;
    if (!m_document.LoadDocument(Vesk(path)))
        return;
    m_root = m_document.GetRootElementNode();
    if (m_root.GetName() != Vesk(kRootName))
        m_root.ReleaseNode();
}

CDialogHelpReader& CDialogHelpReader::GetInstance() {
    if (!g_reader)
        g_reader.reset(new CDialogHelpReader());
    return *g_reader;
}

// References obtained from GetInstance end here, so callers fetch the reader anew instead of
// keeping it.
void CDialogHelpReader::DestroyInstance() {
    g_reader.reset();
}

bool CDialogHelpReader::GetDialogHead(const CString& dialogName, CString& head) const {
    const CXML_DOMNode dialog = FindChild(m_root, L"Dialog", dialogName);
    for (int i = 0; i < dialog.GetNumberOfChildNodes(); ++i) {
        const CXML_DOMNode child = dialog.GetChildNode(i);
        // The search stops at the first "Head" that has text; one without text is passed over.
        if (child.GetName() == Vesk(L"Head") && FirstChildText(child, head))
            break;
    }
    return true;
}

bool CDialogHelpReader::GetHelp(const CString& dialogName, SHelpRegion& help) const {
    // The dialog's name is its "ID", and the item is sought only among that dialog's own children,
    // so the same item id can serve in several dialogs.
    const CXML_DOMNode item = FindChild(FindChild(m_root, L"Dialog", dialogName), L"Help", help.id);
    // The text lies one level below the item, in the first child element that begins with text;
    // that element's name is not checked.
    for (int i = 0; i < item.GetNumberOfChildNodes(); ++i)
        if (FirstChildText(item.GetChildNode(i), help.text))
            break;
    return true;
}

std::vector<CString> CDialogHelpReader::GetHelpTexts(const CString& dialogName) const {
    std::vector<CString> texts;
    const CXML_DOMNode dialog = FindChild(m_root, L"Dialog", dialogName);
    for (int i = 0; i < dialog.GetNumberOfChildNodes(); ++i) {
        const CXML_DOMNode item = dialog.GetChildNode(i);
        if (item.GetName() != Vesk(L"Help"))
            continue;
        for (int j = 0; j < item.GetNumberOfChildNodes(); ++j) {
            CString text;
            if (FirstChildText(item.GetChildNode(j), text)) {
                texts.push_back(text);
                // One text per item at most, in file order; an item without text adds no entry, so
                // positions in the result need not match item positions.
                break;
            }
        }
    }
    return texts;
}

CXML_DOMNode CDialogHelpReader::FindChild(const CXML_DOMNode& parent, const CString& name,
                                          const CString& id) {
    const CVeskString elementName = Vesk(name);
    const CVeskString wantedId = Vesk(id);
    for (int i = 0; i < parent.GetNumberOfChildNodes(); ++i) {
        CXML_DOMNode child = parent.GetChildNode(i);
        CVeskString childId;
        // An element without the attribute is skipped, and of several with the same id the first
        // wins. The comparison is exact, including case.
        if (child.GetName() == elementName && child.GetAttribute(Vesk(L"ID"), childId) && childId == wantedId)
            return child;
    }
    return {};
}
