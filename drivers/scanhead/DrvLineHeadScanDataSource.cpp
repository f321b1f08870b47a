#include "drivers/scanhead/DrvLineHeadScanDataSource.h"

#include "drivers/scanhead/DrvHadrel2ScanDataSource.h"
#include "platform/classlib/Archive.h"
#include "platform/classlib/Scan.h"

IMPLEMENT_SERIAL(CDrvKorvathScanDataSourceV1, CDrvKorvathControllerV1Device, 1)
IMPLEMENT_SERIAL(CDrvGorvan4ScanDataSourceV1, CDrvGorvan4ControllerV1Device, 1)

namespace {

CTransferMarks g_korvathMarks;
CTransferMarks g_gorvan4Marks;

constexpr SScanDataSourceClass kKorvath = {L"DrvKorvathScanDataSourceV1",
                                           CScanDataDelivery::kBlockBytes,
                                           32,
                                           CScanDataDelivery::kFrameBurst,
                                           ECombineMean::kTruncated,
                                           false,
                                           0,
                                           0,
                                           &g_korvathMarks};
constexpr SScanDataSourceClass kGorvan4 = {L"DrvGorvan4ScanDataSourceV1",
                                           CScanDataDelivery::kGorvan4BlockBytes,
                                           32,
                                           CScanDataDelivery::kFrameBurst,
                                           ECombineMean::kTruncated,
                                           false,
                                           0,
                                           0,
                                           &g_gorvan4Marks};

} // namespace

template <class B>
TScanHeadDataSource<B>::TScanHeadDataSource(const SScanDataSourceClass& sourceClass)
    : m_class(sourceClass), m_delivery(*sourceClass.marks) {
    m_delivery.SetLinesPerBlock(sourceClass.linesPerBlock);
    m_delivery.SetBurstMode(sourceClass.burstMode);
    this->OnLinkChanged();
}

template <class B> void TScanHeadDataSource<B>::Reset() {
    this->CheckInitialized(false);
    m_delivery.Reset();
}

template <class B> void TScanHeadDataSource<B>::RegisterSink(CScanDataSourceBuffer* buffer) {
    this->CheckInitialized(false);
    m_delivery.Register(buffer);
}

template <class B> CScanDataSourceBuffer* TScanHeadDataSource<B>::BeginFrame() {
    this->CheckInitialized(false);
    CScanDataSourceBuffer* buffer = m_delivery.GetBuffer();
    if (buffer)
        m_delivery.StampBuffer(*buffer);
    return buffer;
}

template <class B>
void TScanHeadDataSource<B>::Acquire(WORD frame, bool accumulate, CUpCommunication* target) {
    CScanDataSourceBuffer* buffer = BeginFrame();
    if (!buffer)
        return;
    CScanDataDelivery::SFramePlan plan;
    plan.lines = buffer->m_nLines;
    plan.blockLines = m_delivery.GetBlockLines(m_class.blockBytes);
    plan.extraChannels = m_extraChannels;
    plan.mean = m_class.mean;
    plan.reportBlocks = m_delivery.GetBurstMode() == CScanDataDelivery::kNoBurst;
    // The receivers clamp the last block's range to the frame.
    plan.reportWholeBlocks = true;
    TransferFrame(frame, accumulate, target, plan);
    m_delivery.ReportFrame(target, buffer->m_nLines, m_class.freeRatio);
}

template <class B>
void TScanHeadDataSource<B>::TransferFrame(WORD frame, bool accumulate, CUpCommunication* target,
                                           const CScanDataDelivery::SFramePlan& plan) {
    m_delivery.Transfer(frame, accumulate, target, plan, [this](const CScanDataDelivery::SBlock& block) {
        auto* channel = this->GetCommandChannel();
        channel->StartDataRead(block.room, LONG(block.bytes), block.index);
        channel->CompleteDataRead();
        return block.room;
    });
}

template <class B> LONG TScanHeadDataSource<B>::GetStorageSize() {
    if (m_storageSize == 0) {
        LONG size = 0;
        if (platform::Scan(this->SendCommand(L"gstorage").Str(), L"%d", &size) == 1)
            m_storageSize = size;
    }
    return m_storageSize;
}

template <class B> bool TScanHeadDataSource<B>::GetPixelFormats(std::vector<LONG>& formats) {
    formats = {8, 12};
    return m_pixelFormat != 8;
}

template <class B> void TScanHeadDataSource<B>::SetPixelFormat(LONG bits) {
    if (bits == m_pixelFormat)
        return;
    m_pixelFormat = bits;
    CString line;
    line.Format(L"spixformat %d", int(bits));
    this->SendCommand(line);
}

template <class B> void TScanHeadDataSource<B>::SetLineAccumulation(LONG lines) {
    CString line;
    line.Format(L"slaccu %d", int(lines));
    this->SendCommand(line);
    m_lineAccumulation = lines;
}

template <class B> void TScanHeadDataSource<B>::GetBurstModes(CBurstModeList& modes) {
    modes = {{CScanDataDelivery::kFrameBurst, L"Frame Burst"},
             {CScanDataDelivery::kNoBurst, L"No Burst"},
             {CScanDataDelivery::kCompleteBurst, L"Complete Burst"}};
}

template <class B> void TScanHeadDataSource<B>::SetChannelSelection(const CLineMuxRunArray* runs) {
    m_extraChannels = 0;
    if (runs)
        return;
    this->CheckInitialized(false);
    this->GetCommandChannel()->SetLineMux(false);
}

template <class B> void TScanHeadDataSource<B>::Initialize() {
    if (this->IsInitialized())
        return;
    this->InitializeOrFail([this] {
        B::Initialize();
        SetLineAccumulation(1);
        SetPixelFormat(8);
    });
}

template <class B> void TScanHeadDataSource<B>::Serialize(CArchive& archive) {
    DWORD version = m_class.archiveVersion;
    if (archive.IsStoring())
        archive << version;
    else
        version = ReadArchiveVersion(archive, m_class.archiveVersion, m_class.unit, this->GetName());
    B::Serialize(archive);
    if (version < m_class.linesFrom)
        return;
    LONG lines = m_delivery.GetLinesPerBlock();
    if (archive.IsStoring()) {
        archive << lines;
    } else {
        archive >> lines;
        m_delivery.SetLinesPerBlock(lines);
    }
}

template <class B> HRESULT TScanHeadDataSource<B>::get_UpdateLineThreshold(LONG* value) {
    return this->GetAutomationValue(value, m_delivery.GetLinesPerBlock());
}

template <class B> HRESULT TScanHeadDataSource<B>::put_UpdateLineThreshold(LONG value) {
    return this->AutomationCall([&] {
        SetLinesPerBlock(value);
        return S_OK;
    });
}

template class TScanHeadDataSource<
    CLineHeadDeviceDispatch<CDrvKorvathControllerV1Device, IDrvKorvathScanDataSourceV1>>;
template class TScanHeadDataSource<
    CLineHeadDeviceDispatch<CDrvGorvan4ControllerV1Device, IDrvGorvan4ScanDataSourceV1>>;
template class TScanHeadDataSource<
    CHadrel2DeviceDispatch<CDrvHadrel2ControllerV2Device, IDrvHadrel2ScanDataSourceV2>>;
template class TScanHeadDataSource<
    CLineHeadDeviceDispatch<CDrvHadrel2ControllerV1Device, IDrvHadrel2ScanDataSource>>;

CDrvKorvathScanDataSourceV1::CDrvKorvathScanDataSourceV1() : TScanHeadDataSource(kKorvath) {}
CDrvGorvan4ScanDataSourceV1::CDrvGorvan4ScanDataSourceV1() : TScanHeadDataSource(kGorvan4) {}
