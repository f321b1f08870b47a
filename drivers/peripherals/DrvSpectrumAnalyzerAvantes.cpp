/*
 * Reads spectra from a spectrometer through a library loaded at run time and turns pixels into one
 * value per nanometre. Initialize loads the library, opens the device and fetches the wavelength
 * of each pixel into m_wavelengths, which the resampling depends on. A caller starts a measurement
 * with StartMeasurement and collects it with ReadSpectrum, which waits for the data, fills in
 * saturated stretches and resamples. A filled m_wavelengths also tells the destructor that the
 * device is still open.
 */
#include "drivers/peripherals/DrvSpectrumAnalyzerAvantes.h"

#include "drivers/transport/AutomationValues.h"

#include <chrono>
#include <cmath>
#include <thread>

IMPLEMENT_SERIAL(CDrvSpectrumAnalyzerAvantes, CPhysicalDevice, 1)

namespace {

constexpr const wchar_t* kUnit = L"DrvSpectrumAnalyzerAvantes";
constexpr DWORD kArchiveVersion = 1;
// The result of an open when the library or one of its entry points is missing.
constexpr int32_t kMissing = -1;
constexpr int kReadyWaits = 100;
constexpr auto kReadyPause = std::chrono::milliseconds(20);

// Copes with a buffer that has no terminator by stopping at its length. The cast to unsigned char
// keeps bytes above 127 positive, so 0xE9 becomes U+00E9.
CString IdentText(const char (&buffer)[as161::kIdentLength]) {
    std::wstring text;
    for (const char byte : buffer) {
        if (byte == '\0')
            break;
        text += wchar_t(static_cast<unsigned char>(byte));
    }
    return CString(text);
}

} // namespace

CDrvSpectrumAnalyzerAvantes::CDrvSpectrumAnalyzerAvantes() : CSpectrumAnalyzerDriver(L"unknown") {
    OnLinkChanged();
}

CDrvSpectrumAnalyzerAvantes::CDrvSpectrumAnalyzerAvantes(std::string_view libraryName)
    : CDrvSpectrumAnalyzerAvantes() {
    // The default constructor has already run in full; its library object is replaced before
    // anything has been loaded.
    m_library = CSpectrometerLibrary(libraryName);
}

CDrvSpectrumAnalyzerAvantes::~CDrvSpectrumAnalyzerAvantes() {
    // Close clears the table, so a device that was shut down properly is not closed twice.
    if (m_library.IsLoaded() && !m_wavelengths.empty())
        m_library.Close();
}

void CDrvSpectrumAnalyzerAvantes::OnLinkChanged() {
    SetName(L"AvaSpec-2048 Spectrometer");
}

void CDrvSpectrumAnalyzerAvantes::Initialize() {
    if (IsInitialized())
        return;
    // Open is tried only if the library loaded; a failed load reports the code -1.
    const int32_t opened = m_library.Load() ? m_library.Open(0) : kMissing;
    if (opened < 0) {
        m_library.Unload();
        SetError(true);
        CString text;
        text.Format(
            L"Cannot initialize Spectrometer!\nPlease check connection and/or installation of Avantes USB "
            L"driver.\nError Code: %d",
            opened);
        CLMessageManager::GetInstance()
            ->AddGenericError(text, kUnit, __LINE__)
            ->Show(L"Critical Quorvel Error");
        // A failed open is shown to the user and returns with the error flag set, without an
        // exception. A failure in the set-up below is thrown instead, so callers have to expect
        // both.
        return;
    }
    try {
        Open();
    } catch (const CLErrorPtr&) {
        Close();
        SetError(true);
        throw;
    }
}

void CDrvSpectrumAnalyzerAvantes::Open() {
    uint8_t kind = 0;
    char ident[as161::kIdentLength] = {};
    int32_t status = m_library.GetIdent(&kind, ident);
    m_detectorName = IdentText(ident);
    status += m_library.PreparePixels(0, 0, as161::kLastPixel);
    status += m_library.SetSaturationMode(uint8_t(m_satDetType));
    // The table needs its full size before the next call, which writes through the bare pointer.
    m_wavelengths.assign(size_t(as161::kTableBytes) / sizeof(double), 0.0);
    status += m_library.GetLambda(0, m_wavelengths.data());
    status += m_library.SetAverage(1);
    if (status < 0)
        throw CLErrorPtr(CLMessageManager::GetInstance()->AddGenericError(L"Error initializing spectrometer!",
                                                                          kUnit, __LINE__));
    // Comes last, so that a failed set-up throws before the base class is initialised.
    CPhysicalDevice::Initialize();
}

// Also used after a failed set-up, when the device is open but not yet initialised.
void CDrvSpectrumAnalyzerAvantes::Close() {
    if (m_library.IsLoaded())
        m_library.Close();
    m_library.Unload();
    m_wavelengths.clear();
}

void CDrvSpectrumAnalyzerAvantes::DeInitialize() {
    if (!IsInitialized())
        return;
    Close();
    DeInitializeDroppingErrors([this] { CPhysicalDevice::DeInitialize(); });
}

void CDrvSpectrumAnalyzerAvantes::StartMeasurement(double seconds) {
    // The time is rounded to whole milliseconds: 0.0126 s becomes 13, and anything under half a
    // millisecond becomes 0. Without an initialised device the call does nothing.
    if (IsInitialized())
        m_library.Measure(int32_t(seconds * 1000 + 0.5), 1, 0);
}

void CDrvSpectrumAnalyzerAvantes::WaitForData() {
    for (int waits = 0; m_library.Ready() != 1; ++waits) {
        // Gives up after 100 pauses of 20 ms, about 2 seconds. That is only a warning, so
        // ReadSpectrum still goes on to fetch the data.
        if (waits == kReadyWaits) {
            CLMessageManager::GetInstance()->AddWarning(E_HW_TIMEOUT, kUnit, __LINE__)->AppendText(GetName());
            return;
        }
        std::this_thread::sleep_for(kReadyPause);
    }
}

void CDrvSpectrumAnalyzerAvantes::ReadSpectrum(std::vector<LONG>& spectrum) {
    if (!IsInitialized()) {
        SizeToRange(spectrum);
        return;
    }
    std::vector<double> raw(as161::kPixelCount, 0.0);
    std::vector<int32_t> flags(as161::kFlagCount, 0);
    WaitForData();
    m_library.GetScope(0, raw.data());
    m_library.GetSaturation(0, flags.data());
    // Has to come before the resampling, which averages neighbouring pixels and would mix
    // unrepaired values into the result.
    RepairSaturation(raw, flags);
    SizeToRange(spectrum);
    Resample(raw, spectrum);
}

// A stretch runs from the pixel after a falling flag to the pixel before a rising one; a stretch too
// wide keeps its markers, so that a later rising edge may close it.
void CDrvSpectrumAnalyzerAvantes::RepairSaturation(std::vector<double>& raw,
                                                   const std::vector<int32_t>& flags) const {
    LONG start = 0, end = 0;
    for (LONG i = kFirstPixel; i <= kLastPixel; ++i) {
        // The flag after the last pixel is read too, so flags needs at least kLastPixel + 2
        // entries. The subtraction is done in 64 bits because two 32-bit flags could overflow it.
        const int64_t step = int64_t(flags[size_t(i) + 1]) - flags[size_t(i)];
        if (step < 0)
            start = i + 1;
        else if (step > 0)
            end = i;
        // With flags 1 1 0 0 0 1 on pixels 10 to 15, start becomes 12 and end 14, a width of 2 to
        // compare with the selectivity. 0 means no marker, and a gap of a single pixel is left
        // alone because start equals end.
        if (start != 0 && end != 0 && start < end && end - start < m_satDetSelectivity) {
            for (LONG j = start; j <= end; ++j)
                if (raw[size_t(j)] < m_satDetThreshold)
                    raw[size_t(j)] = kSaturated;
            start = end = 0;
        }
    }
}

// Each nanometre holds the running pairwise mean of the pixels that round to it, in pixel order.
void CDrvSpectrumAnalyzerAvantes::Resample(const std::vector<double>& raw,
                                           std::vector<LONG>& spectrum) const {
    double nanometre = m_wavelengthMin;
    size_t element = 0;
    double value = 0.0;
    for (LONG pixel = kFirstPixel; pixel <= kLastPixel; ++pixel) {
        const double wavelength = m_wavelengths[size_t(pixel)];
        // The library's table may hold anything; what is not a wavelength is left out.
        if (!std::isfinite(wavelength))
            continue;
        const double rounded = std::trunc(wavelength + 0.5);
        // Moves on to the nanometre of this pixel, passing over those without pixels. element
        // grows in step with nanometre, so spectrum must already cover the whole range.
        while (rounded > nanometre) {
            nanometre += 1.0;
            ++element;
            value = 0.0;
            if (nanometre > m_wavelengthMax)
                return;
        }
        // Drops pixels below the range, and any whose wavelength falls back behind the current
        // nanometre.
        if (rounded < nanometre)
            continue;
        const double measured = raw[size_t(pixel)];
        // A value of 0 counts as no pixel yet. Readings of 100, 200 and 400 give 100, 150 and then
        // 275, not the plain mean of 233, so later pixels weigh more.
        value = value == 0.0 ? measured : (value + measured) / 2;
        spectrum[element] = LONG(value + 0.5);
    }
}

void CDrvSpectrumAnalyzerAvantes::Serialize(CArchive& archive) {
    if (archive.IsStoring()) {
        archive << kArchiveVersion;
        // The base class part comes last in this layout, after the range and m_reserved; loading
        // has to keep that order.
        StoreRange(archive);
        archive << m_reserved;
    } else {
        const DWORD version = ReadArchiveVersion(archive, kArchiveVersion, kUnit, GetName());
        LoadRange(archive, kUnit);
        // Version 0 has no such field, and reading it anyway would take bytes that belong to the
        // base class part.
        if (version == 1)
            archive >> m_reserved;
    }
    CPhysicalDevice::Serialize(archive);
}

HRESULT CDrvSpectrumAnalyzerAvantes::get_SatDetType_Choices(VARIANT* choices) {
    return AutomationCall([&] {
        // Open passes the chosen number to the library as its saturation mode.
        return GetAutomationChoices(choices, {{L"None", 0}, {L"Software", 1}, {L"Hardware", 2}});
    });
}
