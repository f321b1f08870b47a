#pragma once
// ROI files (".roi"): the XML document with a header and the root "ROILIST" that holds one "ROI"
// element per ROI. One writer writes one file; reading keeps the file's document alive as long as the
// ROIs read from it refer to their attachment lists in it.

#include "roi/core/ROIs.h"
#include "store/base/XML_DOMDocument.h"

#include <memory>

class CRoiXMLWriter {
public:
    CRoiXMLWriter();

    // Raises 0x20000003 with the path when the file cannot be written.
    void Write(const CString& path, const CROIs& rois, bool withAttachments);
    // A new list owned by the caller; raises 0x20000002 with the path when the file cannot be read. A
    // readable file without "ROI" elements gives an empty list.
    std::unique_ptr<CROIs> Read(const CString& path);

private:
    KetraVessamo::CXML_DOMDocument m_document;
};
