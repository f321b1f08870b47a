/*
 * Writes FCS points to an XML document and reads them back, with one held root element as the link
 * between document and points. To save, the root made by the constructor or CreateHeader takes one
 * element per WritePoint call, and Save then writes the document out. To load, Load comes first
 * and replaces document and root, and ReadPoints then turns the root's children into points.
 */
#include "Applications/fcs/FcsPointFile.h"

#include <filesystem>
#include <system_error>

using KetraVessamo::CVeskString;
using KetraVessamo::CXML_DOMNode;

namespace {

constexpr const char16_t* kRootName = u"FCSBleachPointList";

// Relative paths, folders and missing files fail here. The error_code overloads report trouble
// through the result instead of throwing, and size counts only when the answer is true.
bool IsAbsoluteFile(const CString& path, uintmax_t& size) {
    const std::filesystem::path file(path.Str());
    std::error_code error;
    if (!file.is_absolute() || !std::filesystem::is_regular_file(file, error))
        return false;
    size = std::filesystem::file_size(file, error);
    return !error;
}

bool ReadText(const CXML_DOMNode& node, const char16_t* name, CString& value) {
    CVeskString text;
    if (!node.GetAttribute(CVeskString(name), text))
        return false;
    value = CString(text.ToWide().c_str());
    return true;
}

} // namespace

CFcsPointFile::CFcsPointFile() {
    CreateHeader();
}

void CFcsPointFile::CreateHeader() {
    // The held root is let go before its document is replaced, so it does not refer to the old
    // one.
    m_root = CXML_DOMNode();
    m_document = KetraVessamo::CXML_DOMDocument();
    CXML_DOMNode document = m_document.GetAsNode();
    document.CreateAndAppendProcessingInstruction(u"xml", u"version=\"1.0\"");
    document.CreateAndAppendComment(u"Quorvel Software (Quorvel)");
    document.CreateAndAppendComment(u"Varnok");
    document.CreateAndAppendComment(u"FCS measurement points");
    m_root = document.CreateAndAppendChildNode(KetraVessamo::NODE_ELEMENT, kRootName);
}

void CFcsPointFile::WritePoint(const FcsPoints::SBleachPoint& point) {
    if (!m_root.HasValidNode())
        return;
    CXML_DOMNode element = m_root.CreateAndAppendChildNode(KetraVessamo::NODE_ELEMENT, u"Point");
    element.SetAttribute(CVeskString(u"name"), CVeskString::FromWide(point.name.Str()));
    element.SetAttribute(CVeskString(u"x"), point.x);
    element.SetAttribute(CVeskString(u"y"), point.y);
    element.SetAttribute(CVeskString(u"xv"), point.xView);
    element.SetAttribute(CVeskString(u"yv"), point.yView);
    element.SetAttribute(CVeskString(u"z"), point.z);
    element.SetAttribute(CVeskString(u"durationTime"), point.duration);
    element.SetAttribute(CVeskString(u"frame"), int32_t(point.frame));
    element.SetAttribute(CVeskString(u"index"), int32_t(point.index));
}

bool CFcsPointFile::Save(const CString& path) const {
    // The && keeps a relative path from reaching SaveDocument at all.
    return std::filesystem::path(path.Str()).is_absolute() &&
           m_document.SaveDocument(CVeskString::FromWide(path.Str()));
}

bool CFcsPointFile::Load(const CString& path) {
    m_root = CXML_DOMNode();
    uintmax_t size = 0;
    if (IsAbsoluteFile(path, size) && size <= kMaxFileBytes &&
        m_document.LoadDocument(CVeskString::FromWide(path.Str()))) {
        m_root = m_document.GetRootElementNode();
        // A readable file with another root name or, say, 10001 children is turned down by
        // dropping the root, which leads to the CreateHeader below.
        if (m_root.HasValidNode() &&
            (m_root.GetName() != CVeskString(kRootName) || m_root.GetNumberOfChildNodes() > kMaxPoints))
            m_root = CXML_DOMNode();
    }
    if (m_root.HasValidNode())
        return true;
    CreateHeader();
    return false;
}

bool CFcsPointFile::ReadPoints(FcsPoints::CSBleachPointList& points) const {
    if (!m_root.HasValidNode())
        return false;
    // The &= does not short-circuit: after one failed attribute the rest are still read, and
    // complete stays false to the end.
    bool complete = true;
    for (int i = 0; i < m_root.GetNumberOfChildNodes(); ++i) {
        const CXML_DOMNode child = m_root.GetChildNode(i);
        if (!child.HasValidNode())
            continue;
        FcsPoints::SBleachPoint point;
        int32_t frame = 0;
        int32_t index = 0;
        complete &= ReadText(child, u"name", point.name);
        complete &= child.GetAttribute(CVeskString(u"x"), point.x);
        complete &= child.GetAttribute(CVeskString(u"y"), point.y);
        complete &= child.GetAttribute(CVeskString(u"xv"), point.xView);
        complete &= child.GetAttribute(CVeskString(u"yv"), point.yView);
        complete &= child.GetAttribute(CVeskString(u"z"), point.z);
        complete &= child.GetAttribute(CVeskString(u"durationTime"), point.duration);
        complete &= child.GetAttribute(CVeskString(u"frame"), frame);
        complete &= child.GetAttribute(CVeskString(u"index"), index);
        point.frame = frame;
        point.index = index;
        // Appended even when incomplete; points is not cleared first, so entries the caller passed
        // in stay in front.
        points.push_back(point);
    }
    return complete;
}
