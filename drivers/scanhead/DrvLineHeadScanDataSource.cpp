#include "drivers/scanhead/DrvLineHeadScanDataSource.h"

#include "platform/classlib/Archive.h"
#include "platform/classlib/Scan.h"

#include <algorithm>

IMPLEMENT_SERIAL(CDrvKorvathScanDataSourceV1, CDrvKorvathControllerV1Device, 1)
IMPLEMENT_SERIAL(CDrvGorvan4ScanDataSourceV1, CDrvGorvan4ControllerV1Device, 1)

namespace {

constexpr DWORD kArchiveVersion = 0;

constexpr SScanDataSourceClass kKorvath = {L"DrvKorvathScanDataSourceV1", CScanDataDelivery::kBlockBytes};
constexpr SScanDataSourceClass kGorvan4 = {L"DrvGorvan4ScanDataSourceV1",
                                           CScanDataDelivery::kGorvan4BlockBytes};

} // namespace

template <class B>
TLineHeadScanDataSource<B>::TLineHeadScanDataSource(const SScanDataSourceClass& sourceClass)
    : m_class(sourceClass) {
    m_delivery.SetLinesPerBlock(32);
    m_delivery.SetBurstMode(CScanDataDelivery::kFrameBurst);
    this->OnLinkChanged();
}

template <class B> void TLineHeadScanDataSource<B>::RegisterSink(CScanDataSourceBuffer* buffer) {
    this->CheckInitialized(false);
    m_delivery.Register(buffer);
}

template <class B>
void TLineHeadScanDataSource<B>::Acquire(WORD frame, bool accumulate, CUpCommunication* target) {
    this->CheckInitialized(false);
    CScanDataSourceBuffer* buffer = m_delivery.GetBuffer();
    if (!buffer)
        return;
    m_delivery.StampBuffer(*buffer);
    const LONG blockLines = std::max(m_delivery.GetBlockLines(m_class.blockBytes), LONG(1));
    m_delivery.Acquire(
        frame, accumulate, target,
        [this, blockLines](size_t, LONG first, LONG count) { return ReadBlock(first, count, blockLines); },
        m_class.blockBytes);
}

template <class B>
const BYTE* TLineHeadScanDataSource<B>::ReadBlock(LONG first, LONG count, LONG blockLines) {
    const CScanDataSourceBuffer& buffer = *m_delivery.GetBuffer();
    const size_t bytes =
        size_t(count) * size_t(buffer.m_nPixelsPerLine) * size_t(BytesPerSample(buffer.m_nBitsPerPixel));
    if (m_staging.size() < bytes)
        m_staging.resize(bytes);
    auto* channel = this->GetCommandChannel();
    channel->StartDataRead(m_staging.data(), LONG(bytes), first / blockLines);
    channel->CompleteDataRead();
    return m_staging.data();
}

template <class B> LONG TLineHeadScanDataSource<B>::GetStorageSize() {
    if (m_storageSize == 0) {
        LONG size = 0;
        if (platform::Scan(this->SendCommand(L"gstorage").Str(), L"%d", &size) == 1)
            m_storageSize = size;
    }
    return m_storageSize;
}

template <class B> bool TLineHeadScanDataSource<B>::GetPixelFormats(std::vector<LONG>& formats) {
    formats = {8, 12};
    return m_pixelFormat != 8;
}

template <class B> void TLineHeadScanDataSource<B>::SetPixelFormat(LONG bits) {
    if (bits == m_pixelFormat)
        return;
    m_pixelFormat = bits;
    CString line;
    line.Format(L"spixformat %d", int(bits));
    this->SendCommand(line);
}

template <class B> void TLineHeadScanDataSource<B>::SetLineAccumulation(LONG lines) {
    CString line;
    line.Format(L"slaccu %d", int(lines));
    this->SendCommand(line);
    m_lineAccumulation = lines;
}

template <class B> void TLineHeadScanDataSource<B>::GetBurstModes(CBurstModeList& modes) {
    modes = {{CScanDataDelivery::kFrameBurst, L"Frame Burst"},
             {CScanDataDelivery::kNoBurst, L"No Burst"},
             {CScanDataDelivery::kCompleteBurst, L"Complete Burst"}};
}

template <class B> void TLineHeadScanDataSource<B>::SetChannelSelection(const CLineMuxRunArray* runs) {
    if (runs)
        return;
    this->CheckInitialized(false);
    this->GetCommandChannel()->SetLineMux(false);
}

template <class B> void TLineHeadScanDataSource<B>::Initialize() {
    if (this->IsInitialized())
        return;
    this->InitializeOrFail([this] {
        B::Initialize();
        SetLineAccumulation(1);
        SetPixelFormat(8);
    });
}

template <class B> void TLineHeadScanDataSource<B>::Serialize(CArchive& archive) {
    if (archive.IsStoring())
        archive << kArchiveVersion;
    else
        ReadArchiveVersion(archive, kArchiveVersion, m_class.unit, this->GetName());
    B::Serialize(archive);
    LONG lines = m_delivery.GetLinesPerBlock();
    if (archive.IsStoring()) {
        archive << lines;
    } else {
        archive >> lines;
        m_delivery.SetLinesPerBlock(lines);
    }
}

CDrvKorvathScanDataSourceV1::CDrvKorvathScanDataSourceV1() : TLineHeadScanDataSource(kKorvath) {}
CDrvGorvan4ScanDataSourceV1::CDrvGorvan4ScanDataSourceV1() : TLineHeadScanDataSource(kGorvan4) {}
