#pragma once
// What the steps of the FRAP-XT and FLIP wizards share: the instrument face, the copy of their wizard's
// parameter-id table through which they read and write the wizard's parameters, their wizard's record,
// and the set-up work both first steps do (the scanner fit for imaging, the imaging settings kept on
// leaving) and the tagging of the image a scan-and-bleach step acquired.

#include "Applications/bleachwizards/App_WizardInstrument.h"
#include "Applications/framework/App_Validator_Wizard.h"
#include "foundation/LSubject.h"

#include <array>
#include <memory>
#include <utility>

class CApp_ScannerSettings;

// A wizard's parameter ids by fixed index; unused words stay 0.
template <size_t N> struct TWizardParamIds {
    static constexpr size_t kCount = N;
    uint32_t operator[](size_t index) const { return ids[index]; }
    uint32_t& operator[](size_t index) { return ids[index]; }
    std::array<uint32_t, N> ids{};
};

class CInstrumentSettingsMask;
class CNDMultiDimImage;
class CROI;
class CROIs;

namespace BleachWizardSteps {
// Where a set-up step reads a saved configuration into: its settings with their working copies, the
// list the configuration's regions replace, the copy of the first of them, and the mask with which the
// init file is applied.
struct SConfigurationTarget {
    CApp_ScannerSettings& initSetting;
    bool& initSettingValid;
    const CString& initSettingPath;
    CApp_ScannerSettings& bleachSetting;
    bool& bleachSettingValid;
    const CString& bleachSettingPath;
    std::unique_ptr<CROIs>& regions;
    std::unique_ptr<CROI>& firstRegion;
    const CInstrumentSettingsMask& executeMask;
};
// The configuration under the root with its init, bleach and region-file attributes (file names in the
// configuration's folder); true when every attribute was there and both settings were read. The
// regions go into the viewer's bleach set, the old ones and the scanner's scan ROIs removed.
bool ReadConfiguration(CApp_WizardInstrument* scanner, const CString& path, const char16_t* root,
                       const std::array<const char16_t*, 3>& attributes, const SConfigurationTarget& target);
// Stops a running scan, switches sequential scanning and ROI scan off, turns a scan direction of 2 back
// to 1 where the fast mode is not free, and puts the scanner in the wizards' application mode 1.
void PrepareImagingScan(CApp_WizardInstrument& scanner);
// Stops a running scan, closes the main frame's parameter and time-period panels, and keeps the current
// settings in the record's init setting and its working copy; false when that failed (its text shown).
bool KeepImagingSettings(CApp_WizardInstrument* scanner, CApp_ScannerSettings& initSetting,
                         bool& initSettingValid, const CString& initSettingPath);
// The active image as the measurement's image of the role: the "Experiment_Information" record (kind,
// id, role), 32-bit "Experiment_Parameter" records, a new name "base_NN", and its hardware-setting list
// written into the store. The result is "experiment/name", empty without an image.
CString NameAndTagActiveImage(CApp_WizardInstrument& scanner, const CString& kind,
                              const CString& measurementId, DWORD role, const CString& base,
                              std::initializer_list<std::pair<const wchar_t*, int32_t>> parameters = {});
// The active image as the first image of a new measurement, tagged as above under a new id, which is
// answered in measurementId (empty without an image).
CString TagAcquiredImage(CApp_WizardInstrument& scanner, const CString& kind, DWORD role,
                         std::initializer_list<std::pair<const wchar_t*, int32_t>> parameters,
                         const CString& base, CString& measurementId);
// A configuration under the root with the three attributes naming the companion files, which are
// written beside it: the two settings reloaded from their working copies, and the regions without their
// attachments. An error is shown (style 0x800) and answered false.
bool WriteConfiguration(const CString& path, const char16_t* root,
                        const std::array<const char16_t*, 3>& attributes,
                        const std::array<const wchar_t*, 3>& fileNames, const SConfigurationTarget& source);
// A text in the application's message box, style 0x841.
void Tell(const wchar_t* text);
// The measurement's image of the kind and role, the measurement named by the subject's parameter;
// null without it.
CNDMultiDimImage* FindMeasurementImage(const CApp_WizardInstrument* scanner, const CLSubject* subject,
                                       uint32_t measurementIdParameter, const wchar_t* kind, DWORD role);
// A report asked for without an evaluated measurement: "No valid data for creating a report".
void ShowNoReportData();
// A report refused for the image the viewer shows, under the report's caption.
void ShowInvalidSourceImage(const wchar_t* caption);
// A report's check: the data's presence, "No valid data for creating a report" shown without it.
bool HasReportDataOrSay(bool present);
} // namespace BleachWizardSteps

template <class Ids, class Record> class TCApp_WizSubValidator_Bleach : public CApp_WizSubValidator {
public:
    TCApp_WizSubValidator_Bleach(uint32_t uiId, const Ids& ids, Record& record)
        : CApp_WizSubValidator(uiId), m_scanner(CApp_WizardInstrument::Create()), m_ids(ids),
          m_record(record) {}

protected:
    template <typename T> T Read(size_t index, T fallback = T()) const {
        GetSubject()->GetValue(m_ids[index], fallback);
        return fallback;
    }
    template <typename T> void Write(size_t index, const T& value) {
        GetSubject()->SetValue(m_ids[index], value);
    }
    bool KeepImagingSettings() {
        return BleachWizardSteps::KeepImagingSettings(m_scanner.get(), m_record.initSetting,
                                                      m_record.initSettingValid, m_record.initSettingPath);
    }

    std::shared_ptr<CApp_WizardInstrument> m_scanner;
    Ids m_ids;
    Record& m_record;
};
