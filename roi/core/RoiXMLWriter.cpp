/*
 * Saves a list of ROIs as an XML document and builds a new list from such a file. The constructor
 * puts the header into the member document, Write adds the root with the ROI elements and saves
 * it, and Read swaps the member for the loaded document. Write appends to whatever the member
 * holds at that moment, so each file needs a writer of its own.
 */
#include "roi/core/RoiXMLWriter.h"

#include "foundation/LErrorCodes.h"
#include "foundation/LErrorPtr.h"
#include "foundation/LMessageManager.h"

using KetraVessamo::CVeskString;

namespace {

const wchar_t* const kSource = L"RoiXMLWriter";

// The line comes in as an argument because __LINE__ used here would name this helper instead of
// the failing call.
[[noreturn]] void ThrowFileError(DWORD code, const CString& path, int line) {
    throw CLErrorPtr(CLMessageManager::GetInstance()->AddErrorGeneral(code, kSource, line)->AppendText(path));
}

} // namespace

CRoiXMLWriter::CRoiXMLWriter() {
    KetraVessamo::CXML_DOMNode document = m_document.GetAsNode();
    document.CreateAndAppendProcessingInstruction(u"xml", u"version=\"1.0\"");
    document.CreateAndAppendComment(u"Quorvel");
    document.CreateAndAppendComment(u"Varnok");
    document.CreateAndAppendComment(u"ROI list");
}

void CRoiXMLWriter::Write(const CString& path, const CROIs& rois, bool withAttachments) {
    KetraVessamo::CXML_DOMNode root =
        m_document.GetAsNode().CreateAndAppendChildNode(KetraVessamo::NODE_ELEMENT, u"ROILIST");
    for (CROI* roi : rois) {
        KetraVessamo::CXML_DOMNode element = roi->ToXML(withAttachments);
        // A ROI that gives no valid node is left out of the file without an error.
        if (element.HasValidNode())
            root.AppendChildNode(element);
    }
    if (!m_document.SaveDocument(CVeskString::FromWide(path.Str())))
        ThrowFileError(E_CANNOTSAVEFILE, path, __LINE__);
}

std::unique_ptr<CROIs> CRoiXMLWriter::Read(const CString& path) {
    // Drops the header written by the constructor, so the member holds only what the file
    // contains.
    m_document = KetraVessamo::CXML_DOMDocument();
    if (!m_document.LoadDocument(CVeskString::FromWide(path.Str())))
        ThrowFileError(E_CANNOTLOADFILE, path, __LINE__);
    auto rois = std::make_unique<CROIs>();
    const KetraVessamo::CXML_DOMNode root = m_document.GetRootElementNode();
    for (int i = 0; i < root.GetNumberOfChildNodes(); ++i) {
        const KetraVessamo::CXML_DOMNode child = root.GetChildNode(i);
        // Comments and elements of other names are skipped. The list does not delete its ROIs, so
        // the caller has to release them, for instance with DeleteAll.
        if (child.GetNodeType() == KetraVessamo::NODE_ELEMENT && child.GetName() == u"ROI")
            rois->AddWithFreeNumber(new CROI(child));
    }
    return rois;
}
