/*
 * Turns a scan command into shutter moves and an acquisition, and turns each arriving frame into a
 * stored copy with a published description. Control and data take separate paths: Check starts the
 * scan, while TakeFrame receives the result and files it as noise or spectrum by the
 * m_shuttersClosed flag that the command left behind. The descriptions on the subject join the
 * two, since UpdateOutputImage reads them back to choose or compute the output, and
 * UpdateOutputGraph then has the quantification work on it. Each published image is bound to a
 * handle and owned by a member here, so a new image is bound before the old one is released.
 */
#include "Applications/analysers/App_Validator_Spectrometer_View.h"

#include "Applications/analysers/App_AnalysedImage.h"
#include "Applications/core/QuantificationManager.h"
#include "Applications/quantification/App_QuantiCalculation_Dummy.h"
#include "Applications/quantification/App_Validator_Quantification.h"
#include "automation/ModelApplication.h"
#include "automation/hardware/ModelHardware.h"
#include "automation/hardware/ModelSettings.h"
#include "automation/imagecore/ImageManager.h"
#include "commands/cmd/ScanCommands.h"
#include "foundation/LMessageBase.h"
#include "foundation/LSubject.h"
#include "imagemodel/NDImageCollection.h"
#include "imagemodel/NDMultiDimImage.h"
#include "imagetools/arithmetic/core/AritmeticOperator.h"
#include "imagetools/arithmetic/core/NDILToolCPCalculation.h"
#include "imagetools/framework/core/ImageAnalyser.h"
#include "imagetools/processing/core/ImageCopy.h"
#include "jobs/ModelScanner.h"
#include "platform/UiHooks.h"

#include <algorithm>

namespace {

constexpr UINT kErrorStyle = 0x30;

// By shutter number: UV, visible, multiphoton, UV chaser, visible chaser.
bool IsShutterOpen(const CModelScanner& scanner, int32_t number) {
    switch (number) {
    case 0:
        return scanner.GetUVShutter();
    case 1:
        return scanner.GetVisibleShutter();
    case 2:
        return scanner.GetMPShutter();
    case 3:
        return scanner.GetChaserUVShutter();
    // Every number outside 0 to 3 ends up here, so callers must stay below kShutterCount.
    default:
        return scanner.GetChaserVisibleShutter();
    }
}

// The numbering must match IsShutterOpen: if the two switches differed, CloseShutters would test
// one shutter and move another.
void SetShutter(CModelScanner& scanner, int32_t number, bool open) {
    switch (number) {
    case 0:
        return scanner.SetUVShutter(open);
    case 1:
        return scanner.SetVisibleShutter(open);
    case 2:
        return scanner.SetMPShutter(open);
    case 3:
        return scanner.SetChaserUVShutter(open);
    default:
        return scanner.SetChaserVisibleShutter(open);
    }
}

// Null without an application; callers then skip their scanner work.
CModelScanner* RunningScanner() {
    CModelApplication* application = CModelApplication::GetInstance();
    return application ? application->GetScanner() : nullptr;
}

CModelSettings* Settings() {
    CModelApplication* application = CModelApplication::GetInstance();
    CModelHardware* hardware = application ? application->GetHardware() : nullptr;
    return hardware ? hardware->GetSettings() : nullptr;
}

void ShowFailure(const CLErrorPtr& error) {
    platform::ShowMessageBox(error->GetText().Str(), L"", kErrorStyle);
}

// Puts the spectrometer's wheel to the first slot of the name; a missing wheel or slot is left alone.
void SelectWheelSlot(const wchar_t* name) {
    CModelSettings* settings = Settings();
    if (!settings)
        return;
    std::vector<CString> names;
    settings->GetFilterNames(CApp_Validator_Spectrometer_View::kSpectrometerWheel, names);
    // The position in the name list is the slot number, so with the names "Mirror " and "--- " the
    // open slot is 1. The whole string is compared, including the trailing space.
    const auto slot = std::find(names.begin(), names.end(), CString(name));
    if (slot == names.end())
        return;
    // The error is shown and goes no further. The destructor also comes through here, and an
    // exception leaving a destructor would end the program.
    try {
        settings->SetFilter(CApp_Validator_Spectrometer_View::kSpectrometerWheel, LONG(slot - names.begin()));
    } catch (const CLErrorPtr& error) {
        ShowFailure(error);
    }
}

// The spectrum minus the noise, sample by sample; null when the images do not combine.
OwnedImage Subtract(CNDMultiDimImage& spectrum, CNDMultiDimImage& noise) {
    CNDImageCollection sources;
    sources.Add(&spectrum);
    sources.Add(&noise);
    CNDILToolCPCalculation tool;
    tool.SetParameters(kArithmeticSubtraction, 0, SCalculationOptions{true, false, false, false});
    tool.SetSource(&sources);
    tool.Run(CNDILToolCP::kTargetCollection);
    // The tool lets go of the local source collection before the result is taken out.
    tool.SetSource(nullptr);
    OwnedImage targets = tool.TakeTarget();
    CNDImageCollection* collection = targets ? targets->AsImageCollection() : nullptr;
    if (!collection || collection->GetCount() == 0 || !collection->GetAt(0))
        return nullptr;
    // The image is taken over first and then removed from the collection, so that only the
    // returned pointer holds it when the collection is destroyed.
    OwnedImage first(collection->GetAt(0));
    collection->RemoveAt(0);
    return first;
}

// Called once for each of the three handles, so that spectrum, noise and output can be replaced
// independently.
LONG RegisterHandle() {
    CApp_ImageManager* images = CApp_ImageManager::GetInstance();
    return images ? images->RegisterImage(L"CApp_Validator_Spectrometer_View") : CApp_ImageManager::kNoHandle;
}

} // namespace

CApp_Validator_Spectrometer_View::CApp_Validator_Spectrometer_View(const SParamIds& ids)
    : m_ids(ids), m_quantification(std::make_unique<CApp_SubValidator_QuantOneSingleImage>()),
      m_spectrumHandle(RegisterHandle()), m_noiseHandle(RegisterHandle()), m_outputHandle(RegisterHandle()) {
    m_quantification->SetParamIds(ids.viewOutputImageDescription, ids.roiSetDesc, ids.viewerCoorPosition,
                                  ids.quantificationDescription, ids.rangeParam);
}

CApp_Validator_Spectrometer_View::~CApp_Validator_Spectrometer_View() {
    // The quantification goes first because it works on the output image. The handles are removed
    // in this body, while the images are still alive: the members that own them are destroyed only
    // after it ends.
    m_quantification.reset();
    if (CApp_ImageManager* images = CApp_ImageManager::GetInstance())
        for (LONG handle : {m_spectrumHandle, m_noiseHandle, m_outputHandle})
            images->RemoveImage(handle);
    SelectWheelSlot(kMirrorSlot);
}

CNDMultiDimImage* CApp_Validator_Spectrometer_View::GetSpectrum() const {
    return m_spectrum ? m_spectrum->AsMultiDimImage() : nullptr;
}

CNDMultiDimImage* CApp_Validator_Spectrometer_View::GetNoise() const {
    return m_noise ? m_noise->AsMultiDimImage() : nullptr;
}

CNDMultiDimImage* CApp_Validator_Spectrometer_View::GetOutput() const {
    return m_output ? m_output->AsMultiDimImage() : nullptr;
}

CApp_Quantification* CApp_Validator_Spectrometer_View::GetQuantification() const {
    return m_quantification->GetQuantification();
}

void CApp_Validator_Spectrometer_View::Initialize(CLSubject& subject) {
    // A running scan is stopped before the wheel in front of the spectrometer moves.
    if (CModelScanner* scanner = RunningScanner(); scanner && scanner->IsScanActive())
        scanner->StopScanning(1);
    SelectWheelSlot(kOpenSlot);
    m_initialized = true;
    m_quantification->Attach(&subject);
    m_quantification->AddCalculationDescription(
        TCApp_QuantiCalculationDescription<CApp_QuantiCalculation_Dummy>());
}

void CApp_Validator_Spectrometer_View::Check() {
    CLSubject* subject = GetSubject();
    if (!subject)
        return;
    if (!m_initialized)
        Initialize(*subject);
    int32_t command = eSpectrometerNone;
    subject->GetValue(m_ids.command, command);
    if (command == eSpectrometerScanSpectrum || command == eSpectrometerScanNoise) {
        // A spectrum needs the lasers that an earlier noise request shut off, so the shutters are
        // set before the acquisition starts. The flag set on the way also decides where TakeFrame
        // files the result.
        if (command == eSpectrometerScanSpectrum)
            ReopenShutters();
        else
            CloseShutters();
        CCmdSpectrumAnalyser acquisition;
        if (acquisition.CanExecute(nullptr))
            acquisition.Execute(true);
    }
    // Each press is a request of its own, even the same one twice.
    subject->SetValue(m_ids.command, int32_t(eSpectrometerNone));
    // The image comes before the graph because the quantification reads the output description
    // that this call sets.
    UpdateOutputImage(*subject);
    UpdateOutputGraph(*subject);
}

void CApp_Validator_Spectrometer_View::CloseShutters() {
    // A second noise request must not rebuild the list. If UV and visible were open, the first
    // request stored 0 and 1; a new pass would find both closed, store nothing, and ReopenShutters
    // would have nothing to open.
    if (m_shuttersClosed)
        return;
    m_closedShutters.clear();
    // The noise is measured even when a shutter refused: the operator has been told.
    m_shuttersClosed = true;
    CModelScanner* scanner = RunningScanner();
    if (!scanner)
        return;
    try {
        for (int32_t number = 0; number < kShutterCount; ++number)
            if (IsShutterOpen(*scanner, number)) {
                // A shutter is listed only after it has closed without an error. A refusal ends
                // the loop, and the list then holds just the ones closed up to that point.
                SetShutter(*scanner, number, false);
                m_closedShutters.push_back(number);
            }
    } catch (const CLErrorPtr& error) {
        ShowFailure(error);
    }
}

void CApp_Validator_Spectrometer_View::ReopenShutters() {
    m_shuttersClosed = false;
    std::vector<int32_t> closed;
    // The swap empties the member list, so a second call finds nothing to open.
    closed.swap(m_closedShutters);
    CModelScanner* scanner = RunningScanner();
    if (!scanner)
        return;
    try {
        // A shutter that has been opened again in the meantime is left as it is.
        for (int32_t number : closed)
            if (!IsShutterOpen(*scanner, number))
                SetShutter(*scanner, number, true);
    } catch (const CLErrorPtr& error) {
        ShowFailure(error);
    }
}

bool CApp_Validator_Spectrometer_View::TakeFrame(CNDMultiDimImage* image) {
    CLSubject* subject = GetSubject();
    // Read once, so that the handle, the copy, the parameter id and the return value all agree.
    // The flag is not cleared here: opening the shutters takes a separate call to ReopenShutters,
    // for which a true result is the cue.
    const bool noise = m_shuttersClosed;
    const SImageDescription stored =
        noise ? Store(image, m_noiseHandle, m_noise) : Store(image, m_spectrumHandle, m_spectrum);
    if (subject)
        subject->SetValue(noise ? m_ids.noiseImageDescription : m_ids.spectrumImageDescription, stored);
    return noise;
}

SImageDescription CApp_Validator_Spectrometer_View::Store(CNDMultiDimImage* image, LONG handle,
                                                          OwnedImage& copy) {
    // The acquisition fills the same image again with the next spectrum: a copy of this one is kept.
    OwnedImage taken;
    // A null or invalid image leaves this empty. The previous copy is then still replaced, and a
    // null image is published for the handle.
    if (image && CImageAnalyser(image).IsImageValid())
        taken = OwnedImage(CopyImage(*image).release());
    CNDMultiDimImage* kept = taken ? taken->AsMultiDimImage() : nullptr;
    // One counter serves both kinds of frame and the difference: a first spectrum gets 1, a noise
    // spectrum after it 2, and their difference 3.
    ++m_counter;
    // Bound to the handle before the previous copy goes.
    const SImageDescription description = Describe(kept, handle);
    copy = std::move(taken);
    return description;
}

SImageDescription CApp_Validator_Spectrometer_View::Describe(CNDMultiDimImage* image, LONG handle) const {
    return AnalysedImage::Publish(image, handle, m_counter);
}

void CApp_Validator_Spectrometer_View::UpdateOutputImage(CLSubject& subject) {
    bool isNoise = false;
    bool separate = false;
    subject.GetValue(m_ids.isNoiseSpectrum, isNoise);
    subject.GetValue(m_ids.separateFromNoise, separate);
    SImageDescription output;
    if (!separate) {
        // Without subtraction the stored description is passed on as it is, and no image is
        // computed.
        subject.GetValue(isNoise ? m_ids.noiseImageDescription : m_ids.spectrumImageDescription, output);
    } else {
        SImageDescription spectrum;
        SImageDescription noise;
        subject.GetValue(m_ids.spectrumImageDescription, spectrum);
        subject.GetValue(m_ids.noiseImageDescription, noise);
        // Every check comes through here, so the subtraction runs only when one of the two
        // descriptions has changed.
        if (!(spectrum == m_lastSpectrum) || !(noise == m_lastNoise)) {
            m_lastSpectrum = spectrum;
            m_lastNoise = noise;
            // Until both copies exist no difference is made and m_output stays as it was. The
            // descriptions are remembered all the same, because the arrival of the other frame
            // changes one of them and leads back here.
            if (GetSpectrum() && GetNoise()) {
                OwnedImage difference = Subtract(*GetSpectrum(), *GetNoise());
                ++m_counter;
                // Bound to the handle before the previous output goes.
                AnalysedImage::Publish(difference ? difference->AsMultiDimImage() : nullptr, m_outputHandle,
                                       0);
                m_output = std::move(difference);
            }
        }
        // Published again with the running number. A check that brings no new frame and no new
        // difference finds the counter unchanged.
        output = Describe(GetOutput(), m_outputHandle);
    }
    subject.SetValue(m_ids.viewOutputImageDescription, output);
    subject.SetValue(m_ids.viewerTempImageDescription, output);
}

void CApp_Validator_Spectrometer_View::UpdateOutputGraph(CLSubject& subject) {
    m_quantification->Validate();
    CApp_Quantification* quantification = GetQuantification();
    if (!quantification)
        return;
    CLSubject graph(true);
    // An element id of 0 means there is nothing to chart. The empty graph is still set below and
    // so replaces the earlier one.
    if (const uint32_t first = quantification->FindElementInfo(0, 0); first != 0)
        graph.AddParamTyped<uint32_t>(L"Chart", first);
    subject.SetValue(m_ids.outputGraph, graph);
}
