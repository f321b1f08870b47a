#pragma once
// The XML file of an FCS point list: a header of the "xml" instruction and three comments, then the
// root "FCSBleachPointList" with one "Point" element per point. Files above 10 MB or with more than
// 10 000 points are not taken.

#include "Applications/fcs/FcsPoints.h"
#include "store/base/XML_DOMDocument.h"
#include "store/base/XML_DOMNode.h"

#include <cstdint>

class CFcsPointFile {
public:
    static constexpr uintmax_t kMaxFileBytes = 10u * 1024u * 1024u;
    static constexpr int kMaxPoints = 10000;

    CFcsPointFile();

    // The document from scratch: the header and an empty root, which is held.
    void CreateHeader();
    // A "Point" child of the held root; nothing without one.
    void WritePoint(const FcsPoints::SBleachPoint& point);
    // False when the document could not be written to the absolute path.
    bool Save(const CString& path) const;
    // True when the file at the absolute path is a point file within the limits; otherwise the
    // document is an empty point file again.
    bool Load(const CString& path);
    // Every child of the root read as a point, in document order; false without root or when an
    // attribute of a child is missing or does not parse. The points read are handed out in any case.
    bool ReadPoints(FcsPoints::CSBleachPointList& points) const;

private:
    KetraVessamo::CXML_DOMDocument m_document;
    KetraVessamo::CXML_DOMNode m_root;
};
