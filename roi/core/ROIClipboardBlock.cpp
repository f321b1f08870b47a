/*
 * Packs a list of ROIs into one byte block and rebuilds the list from it. Write puts down a
 * version, a count and, for each ROI, its XML form followed by its settings; Read takes them back
 * in the same order through a stream that knows how many bytes are left. A failed check throws
 * inside Read, which then drops the ROIs built so far and returns null.
 */
#include "roi/core/ROIClipboardBlock.h"

#include "foundation/LErrorPtr.h"
#include "platform/classlib/Archive.h"
#include "store/base/XML_DOMDocument.h"

#include <algorithm>
#include <cstring>

using KetraVessamo::CVeskString;

namespace roi_clipboard {
namespace {

constexpr DWORD kVersion = 1;
// No ROI is written in fewer bytes: its XML form alone takes more.
constexpr size_t kLeastBytesPerROI = 64;

// Bytes read from memory, knowing how many are left, so that counts can be bounded by them.
class CBoundedStream final : public platform::ArchiveStream {
public:
    explicit CBoundedStream(const std::vector<BYTE>& bytes) : m_bytes(bytes) {}

    size_t Read(void* data, size_t size) override {
        // Near the end a read yields fewer bytes than asked for: with 3 left, a request for 8
        // returns 3, and the next one 0.
        const size_t taken = std::min(size, Left());
        if (taken == 0)
            return 0;
        std::memcpy(data, m_bytes.data() + m_position, taken);
        m_position += taken;
        return taken;
    }
    bool Write(const void*, size_t) override { return false; }
    bool Flush() override { return true; }
    size_t Left() const { return m_bytes.size() - m_position; }

private:
    // Held by reference, so the vector must outlive the stream and stay unchanged meanwhile.
    const std::vector<BYTE>& m_bytes;
    size_t m_position = 0;
};

std::unique_ptr<CROI> ReadROI(CArchive& archive) {
    CString xml;
    archive >> xml;
    KetraVessamo::CXML_DOMDocument document;
    if (!document.LoadXML(CVeskString::FromWide(xml.Str())))
        throw CArchiveException(CArchiveException::genericException, "ROI form is no XML");
    const KetraVessamo::CXML_DOMNode element = document.GetRootElementNode();
    if (element.GetName() != u"ROI")
        throw CArchiveException(CArchiveException::genericException, "no ROI element");
    auto roi = std::make_unique<CROI>(element);
    // The settings lie directly behind the XML form and must be consumed here, or the next ROI
    // would start at the wrong place.
    roi->SerializeSettings(archive);
    return roi;
}

} // namespace

std::vector<BYTE> Write(const CROIs& rois) {
    platform::MemoryArchiveStream stream;
    CArchive archive(stream, CArchive::store);
    archive << kVersion;
    archive.WriteCount(DWORD(rois.GetCount()));
    for (CROI* roi : rois) {
        CVeskString xml;
        roi->ToXML(true).GetNodeAsString(xml);
        archive << CString(xml.ToWide());
        roi->SerializeSettings(archive);
    }
    archive.Flush();
    return stream.Bytes();
}

std::unique_ptr<CROIs> Read(const std::vector<BYTE>& block) {
    auto rois = std::make_unique<CROIs>();
    try {
        CBoundedStream stream(block);
        CArchive archive(stream, CArchive::load);
        DWORD version = 0;
        archive >> version;
        if (version != kVersion)
            throw CArchiveException(CArchiveException::badSchema, "ROI block version");
        const DWORD count = archive.ReadCount();
        // Checked before the first ROI is built, so a false count is refused early: 640 bytes left
        // allow at most 10. A count of 0 passes and gives an empty list, not null.
        if (count > stream.Left() / kLeastBytesPerROI)
            throw CArchiveException(CArchiveException::endOfFile, "more ROIs than the block can hold");
        for (DWORD i = 0; i < count; ++i)
            rois->AddTail(ReadROI(archive).release());
        if (stream.Left() != 0)
            throw CArchiveException(CArchiveException::genericException, "bytes after the ROIs");
    } catch (const CArchiveException&) {
        // The list received raw pointers through release(), so the ROIs read before the failure
        // are deleted explicitly.
        rois->DeleteAll();
        return nullptr;
    } catch (const CLErrorPtr&) {
        rois->DeleteAll();
        return nullptr;
    }
    return rois;
}

} // namespace roi_clipboard
