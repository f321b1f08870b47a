/*
 * Repairs the numbers in driver link names after the set of drivers in the tree has changed. One
 * walk over the container gathers the driver numbers and the units that refer to them. Mirror
 * units and detection units are then served from two separate number lists, where each number is
 * used up once it is handed out. Only units with a nonzero relink marker are touched, and the
 * lists last for a single call.
 */
#include "devices/logical/DetectorRelinking.h"

#include "devices/framework/DeviceContainer.h"
#include "devices/logical/DetectionUnit.h"
#include "devices/logical/DrvMirrorDevice.h"
#include "devices/logical/SpectrophotometerUnit.h"

#include <algorithm>
#include <cwctype>
#include <optional>
#include <string>

namespace {

// Overwrites a number that has been handed out, so the list keeps its order and length.
constexpr LONG kTaken = -1;
constexpr LONG kTransmissionChannel = 100;
constexpr LONG kTransmissionDetector = 5;
// With this many spectral units the tree has a multi-band detector whose links are not renumbered.
constexpr size_t kMultiBandUnits = 4;

constexpr const wchar_t* kRealDetectors[] = {L"CDrvJuvet1Pmt", L"CDrvJuvet2Pmt", L"CDrvSMPmt"};
constexpr const wchar_t* kReferenceCapableDetector = L"CDrvHadrel2DetectorV2";
constexpr const wchar_t* kSimulatedDetector = L"CDrvPmtSimulator";
constexpr const wchar_t* kControllerMirrors[] = {L"CDrvHadrel2MirrorDeviceV2", L"CDrvGorvan4MirrorDeviceV1",
                                                 L"CDrvKorvathMirrorDeviceV1"};
constexpr const wchar_t* kSerialMirror = L"CDrvJuvet2MirrorDevice";
constexpr const wchar_t* kSimulatedMirror = L"CDrvMirrorDeviceSimulator";

template <size_t N> bool IsOneOf(const CString& name, const wchar_t* const (&names)[N]) {
    return std::any_of(std::begin(names), std::end(names), [&](const wchar_t* each) { return name == each; });
}

// The numbers of the drivers of one kind. Those of real drivers replace those of simulators: the first
// real driver empties the list, and simulators count only until one was met.
class CDriverNumbers {
public:
    void AddReal(LONG number) {
        // Only the first real driver clears the list. Simulated detectors 1 and 2 followed by real
        // detector 3 leave just 3, and a simulator met after that is ignored.
        if (!m_bRealMet)
            m_numbers.clear();
        m_bRealMet = true;
        Add(number);
    }
    void AddSimulated(LONG number) {
        if (!m_bRealMet)
            Add(number);
    }
    // Counted whatever else was met.
    void Add(LONG number) {
        m_bMet = true;
        m_numbers.push_back(number);
    }
    bool WasMet() const { return m_bMet; }
    // Marks the entry of the number as taken; false when no free entry has it.
    bool Take(LONG number) {
        // Takes one entry per call, so two drivers that both report number 1 can serve two units
        // named 1.
        const auto entry = std::find(m_numbers.begin(), m_numbers.end(), number);
        // The comparison with the marker keeps a request for -1 from matching an entry already
        // taken.
        if (number == kTaken || entry == m_numbers.end())
            return false;
        *entry = kTaken;
        return true;
    }
    // The first free number, now taken.
    std::optional<LONG> TakeFirstFree() {
        const auto entry =
            std::find_if(m_numbers.begin(), m_numbers.end(), [](LONG n) { return n != kTaken; });
        if (entry == m_numbers.end())
            return std::nullopt;
        // Returns the old number and leaves the marker in its place in one step.
        return std::exchange(*entry, kTaken);
    }

private:
    std::vector<LONG> m_numbers;
    bool m_bRealMet = false;
    bool m_bMet = false;
};

// A driver name split around the number that follows a word: "SP Mirror 3" is "SP Mirror ", 3, "".
struct SNumberedName {
    std::wstring head;
    LONG number = 0;
    std::wstring tail;
};

// Blanks after the word stay in the head, so head, number and tail joined again give the spacing
// of the old name. "Detector 2 (A)" splits into "Detector ", 2 and " (A)". Without a digit there
// is no result.
std::optional<SNumberedName> SplitAtNumber(const std::wstring& name, size_t wordEnd) {
    size_t digits = wordEnd;
    while (digits < name.size() && name[digits] == L' ')
        ++digits;
    size_t end = digits;
    // Nine digits at most keep the value below the LONG maximum, so stol cannot overflow. Further
    // digits fall into the tail.
    while (end < name.size() && std::iswdigit(name[end]) && end - digits < 9)
        ++end;
    if (end == digits)
        return std::nullopt;
    return SNumberedName{name.substr(0, digits), LONG(std::stol(name.substr(digits, end - digits))),
                         name.substr(end)};
}

// The number after a leading word, as "Word %d" reads it.
std::optional<SNumberedName> SplitNumbered(const CString& name, const std::wstring& word) {
    const std::wstring& text = name.Str();
    if (text.compare(0, word.size(), word) != 0)
        return std::nullopt;
    return SplitAtNumber(text, word.size());
}

CString Renumbered(const SNumberedName& name, LONG number) {
    return CString((name.head + std::to_wstring(number) + name.tail).c_str());
}

// The unit pointers are borrowed from the container, and the two number lists are used up while
// relinking.
struct STreeDrivers {
    CDriverNumbers detectors;
    CDriverNumbers mirrors;
    std::vector<CDetectionUnit*> detectionUnits;
    std::vector<CSpectrophotometerUnit*> spectralUnits;
};

STreeDrivers CollectDrivers(const CDeviceContainer& container) {
    STreeDrivers tree;
    for (CDevice* device : container.GetDevices()) {
        const CString className = device->GetClassName();
        if (auto* detector = dynamic_cast<IDrvDetectionDevice*>(device)) {
            // The reference-capable class counts as a real detector only when its logical channel
            // is not the transmission channel, because that one is linked by the name "Detector
            // Trans" and not by a number.
            if (IsOneOf(className, kRealDetectors) || (className == kReferenceCapableDetector &&
                                                       detector->GetLogicalChannel() != kTransmissionChannel))
                tree.detectors.AddReal(detector->GetDetectorNumber());
            else if (className == kSimulatedDetector)
                tree.detectors.AddSimulated(detector->GetDetectorNumber());
        }
        if (auto* mirror = dynamic_cast<IDrvMirrorDevice*>(device)) {
            if (IsOneOf(className, kControllerMirrors))
                tree.mirrors.AddReal(mirror->GetMirrorPairNumber());
            else if (className == kSerialMirror)
                tree.mirrors.Add(mirror->GetMirrorPairNumber());
            else if (className == kSimulatedMirror)
                tree.mirrors.AddSimulated(mirror->GetMirrorPairNumber());
        }
        if (auto* unit = dynamic_cast<CDetectionUnit*>(device))
            tree.detectionUnits.push_back(unit);
        if (auto* unit = dynamic_cast<CSpectrophotometerUnit*>(device))
            tree.spectralUnits.push_back(unit);
    }
    return tree;
}

// A unit whose number no driver has takes the first free one, or gives up when none is left.
template <class Unit> void TakeNumber(Unit& unit, const SNumberedName& name, CDriverNumbers& numbers) {
    // A match leaves both name and marker alone. Otherwise the marker is cleared even if no number
    // was free, so a later run passes over the unit unless the marker is set again. With drivers 1
    // and 2 and units 1 and 3, unit 1 keeps its number and unit 3 becomes 2.
    if (numbers.Take(name.number))
        return;
    if (const std::optional<LONG> free = numbers.TakeFirstFree())
        unit.SetPhysicalDeviceName(Renumbered(name, *free));
    unit.SetRelinkMarker(0);
}

void RelinkMirrors(STreeDrivers& tree) {
    // Without a mirror driver the list is empty, and going on would clear the markers of the units
    // without relinking them.
    if (tree.spectralUnits.size() >= kMultiBandUnits || !tree.mirrors.WasMet())
        return;
    for (CSpectrophotometerUnit* unit : tree.spectralUnits)
        if (unit->GetRelinkMarker() != 0)
            if (const auto name = SplitNumbered(unit->GetPhysicalDeviceName(), L"SP Mirror"))
                TakeNumber(*unit, *name, tree.mirrors);
}

void RelinkDetector(CDetectionUnit& unit, CDriverNumbers& detectors) {
    const std::wstring name = unit.GetPhysicalDeviceName().Str();
    const auto renameToTransmission = [&](const std::wstring& suffix) {
        unit.SetPhysicalDeviceName(CString((L"Detector Trans" + suffix).c_str()));
    };
    // Tested before "PMT" because an old name such as "PMT Trans (A)" contains both words. It
    // becomes "Detector Trans (A)"; the 5 skips the word itself. No number is taken and the marker
    // stays.
    if (const size_t trans = name.find(L"Trans"); trans != std::wstring::npos) {
        renameToTransmission(name.substr(trans + 5));
        return;
    }
    if (const size_t pmt = name.find(L"PMT"); pmt != std::wstring::npos) {
        // An old name: whatever its number, the unit takes the first free detector.
        const std::optional<SNumberedName> numbered = SplitAtNumber(name, pmt + 3);
        // Keeps what follows the old number, or everything after "PMT" when there is none. If 1 is
        // the first free number, "PMT 3 (A)" becomes "Detector 1 (A)".
        const std::wstring suffix = numbered ? numbered->tail : name.substr(pmt + 3);
        if (const std::optional<LONG> free = detectors.TakeFirstFree())
            unit.SetPhysicalDeviceName(Renumbered({L"Detector ", 0, suffix}, *free));
        unit.SetRelinkMarker(0);
        return;
    }
    const std::optional<SNumberedName> numbered = SplitNumbered(unit.GetPhysicalDeviceName(), L"Detector");
    if (!numbered)
        return;
    // Comes before the number lookup, so "Detector 5 (A)" becomes "Detector Trans (A)" even if
    // some driver reports number 5.
    if (numbered->number == kTransmissionDetector) {
        renameToTransmission(numbered->tail);
        return;
    }
    TakeNumber(unit, *numbered, detectors);
}

void RelinkDetectionUnits(STreeDrivers& tree) {
    // With no detector driver counted, no unit is changed, not even to the transmission name.
    if (!tree.detectors.WasMet())
        return;
    // Units are served in container order, and each sees only the numbers that earlier ones left.
    for (CDetectionUnit* unit : tree.detectionUnits)
        if (unit->GetRelinkMarker() != 0)
            RelinkDetector(*unit, tree.detectors);
}

} // namespace

void RelinkDetectorsOf(CDeviceContainer& container) {
    STreeDrivers tree = CollectDrivers(container);
    RelinkMirrors(tree);
    RelinkDetectionUnits(tree);
}
