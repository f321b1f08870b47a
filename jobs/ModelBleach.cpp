/*
 * Forwards bleach dialog requests, bleach point edits and bleach file operations to the bleacher,
 * and puts the ROIs aside in a temporary file when the scan format no longer matches the shown
 * image. Point calls go to the interface of the one CBleacher instance, so the model holds no
 * points itself; its own state is the temporary path, the mark that this file was written and the
 * subscription flag. A scan format message enters at OnMessage, which may call
 * SaveTemporaryBleachFile. RestoreTemporaryBleachFile then has to run before another temporary
 * save can write.
 */
#include "jobs/ModelBleach.h"

#include "automation/core/ApplicationFace.h"
#include "automation/core/ModelImageViewerFace.h"
#include "imagemodel/NDAImage.h"
#include "imagemodel/NDDimensionSingle.h"
#include "imagemodel/NDImageDescription.h"
#include "jobs/Bleacher.h"
#include "jobs/ModelScanner.h"
#include "jobs/scancore/RoiBleach.h"
#include "platform/Folders.h"
#include "roi/core/ROIContainer.h"
#include "scanning/configurators/BleachConfigurator.h"
#include "scanning/settings/ScanSettingsMessages.h"

#include <filesystem>

IMPLEMENT_DYNAMIC(CModelBleach, CModel)

namespace {

// Without a runtime folder the path is empty, which both temporary-file methods test before they
// read or write.
CString TemporaryFilePath() {
    const std::filesystem::path folder = platform::RuntimeDir();
    return folder.empty() ? CString()
                          : CString((folder / CModelBleach::kTemporaryFileName).wstring().c_str());
}

// Runs a file operation of a GUI-thread handler; its error is shown, never passed on.
template <class Operation> bool Reported(Operation&& operation) {
    try {
        return operation();
    } catch (const CLErrorPtr& error) {
        // An error pointer without a message has nothing to show, yet the operation still counts
        // as failed.
        if (error.GetMessage())
            error->Show();
        return false;
    }
}

} // namespace

CModelBleach::CModelBleach(const CModelScanner& scanner)
    : m_scanner(scanner), m_temporaryFile(TemporaryFilePath()) {
    // The result is kept so that the destructor takes back only a subscription that was made.
    m_subscribed = Subscribe(typeid(TM_SCN_ScanFormat), kSubscribeDecoupled);
}

CModelBleach::~CModelBleach() {
    if (m_subscribed)
        CLSubscriber::Unsubscribe(typeid(TM_SCN_ScanFormat));
}

HRESULT CModelBleach::IdentityQueryInterface(REFIID iid, void** result) {
    using platform::com::ComInterface;
    static constexpr platform::com::ComInterfaceEntry<CModelBleach> map[] = {
        ComInterface<CModelBleach, CLComAutomationHelper<Bleacher>>(IID_IDispatch),
        ComInterface<CModelBleach, CLComAutomationHelper<Bleacher>>(IID_Bleacher),
    };
    const HRESULT found = QueryFromMap<CModelBleach>(this, map, iid, result);
    // Only E_NOINTERFACE falls through to the base class; any other result of the map, failures
    // included, is final.
    return found == E_NOINTERFACE ? CModel::IdentityQueryInterface(iid, result) : found;
}

HRESULT CModelBleach::PublishOpen(bool open) {
    // The message carries the address of the parameter, which lives until this function returns,
    // so a receiver must read the flag during delivery and not keep the pointer.
    PublishNew(new TM_OpenBleach(&open));
    return S_FALSE;
}

bool CModelBleach::ShownImageSize(LONG& width, LONG& height) {
    // Zeroed first, so that each exit without a usable image leaves 0 x 0. The return value tells
    // whether a viewer is active, the size whether there is an image to measure.
    width = height = 0;
    CMirellApplicationFace* application = CMirellApplicationFace::Get();
    CModelImageViewerFace* viewer = application ? application->GetActiveImageViewer() : nullptr;
    if (!viewer)
        return false;
    const CNDAImage* image = viewer->GetImage();
    const CNDImageDescription* description = image ? image->GetDescription() : nullptr;
    if (description && description->GetDimensionCount() >= 2) {
        width = LONG(description->GetDimension(0)->GetSize());
        height = LONG(description->GetDimension(1)->GetSize());
    }
    return true;
}

void CModelBleach::OnMessage(CLSubscriptive* message) {
    if (!dynamic_cast<TM_SCN_ScanFormat*>(message) || !CBleacher::CanBleach())
        return;
    LONG formatWidth = 0;
    LONG formatHeight = 0;
    // The format is asked from the scanner, not taken from the message, so it is the one in force
    // when the message is handled.
    m_scanner.GetScanFormat(formatWidth, formatHeight);
    LONG width = 0;
    LONG height = 0;
    ShownImageSize(width, height);
    const bool hasImage = width > 0 && height > 0;
    const bool hasRois = CBleacher::GetBleachRois()->GetROICount() > 0;
    // With ROIs on a 512 x 512 image, a format of 1024 x 512 saves them, while 512 x 512 leaves
    // them alone.
    if (hasImage && hasRois && (width != formatWidth || height != formatHeight))
        SaveTemporaryBleachFile();
}

namespace {

CBleachInterface& Points() {
    return CBleacher::GetInstance()->GetInterface();
}

SBleachRecord ToRecord(const SBleachPointInfo& info) {
    SBleachRecord record;
    record.ID = info.id;
    record.Name = info.name;
    record.Time = info.duration;
    record.TimeUnit = info.unit;
    record.Z = info.value;
    return record;
}

} // namespace

LONG CModelBleach::GetBleachPointIds(CBleachPointIdArray& ids) const {
    Points().GetBleachIDs(ids);
    return LONG(ids.size());
}

bool CModelBleach::GetSelectedBleachPoints(CBleachPointIdArray& ids) const {
    std::vector<SBleachRecord> records;
    Points().GetSelectedBleachRecords(records);
    for (const SBleachRecord& record : records)
        ids.push_back(record.ID);
    return true;
}

bool CModelBleach::GetBleachPoint(SBleachPointInfo& info) const {
    // Seeding the record with the caller's values is what preserves them when the lookup writes
    // nothing.
    SBleachRecord record = ToRecord(info);
    Points().GetBleachRecord(info.id, record);
    info.name = record.Name;
    info.duration = record.Time;
    info.unit = record.TimeUnit;
    info.value = record.Z;
    return true;
}

void CModelBleach::SetBleachPoint(const SBleachPointInfo& info) {
    Points().SetBleachRecord(ToRecord(info));
}

void CModelBleach::SelectBleachPoints(const CBleachPointIdArray& ids) {
    Points().SelectBleachPoints(ids);
}

void CModelBleach::RemoveBleachPoints(const CBleachPointIdArray& ids) {
    Points().DeleteBleachPoints(ids);
}

void CModelBleach::RemoveAllBleachPoints() {
    Points().DeleteBleachRois();
}

bool CModelBleach::IsBleachPointDefined(ULONG id) const {
    return Points().HasOwnSettings(id);
}

void CModelBleach::DefineBleachPoints(const CBleachPointIdArray& ids) {
    Points().StoreCurrentSettingsInRois(ids);
}

bool CModelBleach::ApplyBleachPoint(ULONG id) {
    // A point without own settings answers true before the bleacher is asked to apply anything.
    return !IsBleachPointDefined(id) || Points().ApplyRoiSettings(id);
}

bool CModelBleach::HasImage() const {
    return CBleacher::HasActiveImage();
}

bool CModelBleach::SaveBleachFile(const CString& path) {
    return CBleacher::GetInstance()->SaveBleachFile(path);
}

bool CModelBleach::LoadBleachFile(const CString& path) {
    LONG width = 0;
    LONG height = 0;
    if (!ShownImageSize(width, height))
        m_scanner.GetScanFormat(width, height);
    return CBleacher::GetInstance()->LoadBleachFile(path, width, height);
}

bool CModelBleach::SaveTemporaryBleachFile() {
    if (m_temporaryFileWritten || !CBleacher::CanBleach())
        return false;
    // Marked before the write, so a failing write is tried and shown once and not again at each
    // later format change.
    m_temporaryFileWritten = true;
    return Reported([&] { return !m_temporaryFile.IsEmpty() && SaveBleachFile(m_temporaryFile); });
}

bool CModelBleach::RestoreTemporaryBleachFile() {
    if (!m_temporaryFileWritten || !CBleacher::CanBleach())
        return false;
    const bool loaded =
        Reported([&] { return !m_temporaryFile.IsEmpty() && LoadBleachFile(m_temporaryFile); });
    // A failed deletion is ignored: the mark is cleared anyway, and the next temporary save writes
    // to the same path.
    std::error_code ignored;
    std::filesystem::remove(std::filesystem::path(m_temporaryFile.Str()), ignored);
    // Cleared only after the load, so a save requested while the file is being read is refused
    // instead of overwriting it.
    m_temporaryFileWritten = false;
    return loaded;
}
