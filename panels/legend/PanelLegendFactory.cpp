/*
 * Turns a legend line's class name into its entry object and tells the legend which channels,
 * AOTFs and filter wheels the instrument has. CreateEntry searches kMakers, whose rows pair a name
 * with an instance of Make. DescribeInstrument asks the signal, hardware and settings models and
 * leaves out the part of a model that is not there. The factory reaches its users through
 * CLegendEntryFactory, where an initialiser in this unit enters it before either method is called
 * that way.
 */
#include "panels/legend/PanelLegendFactory.h"

#include "panels/legend/HardwareEntries.h"
#include "panels/legend/ScanSettingEntries.h"

#include "automation/hardware/ModelAotf.h"
#include "automation/hardware/ModelHardware.h"
#include "automation/hardware/ModelSettings.h"
#include "automation/hardware/ModelSignal.h"
#include "commands/cmd/ApplicationModels.h"
#include "commands/cmd/ModelAccess.h"

#include <cstring>

namespace {

// Gives the entry classes one common function signature, so that their constructors can stand in a
// table; an entry class must be constructible from a spec alone.
template <class Entry> std::unique_ptr<CLegendEntry> Make(const SLegendEntrySpec& spec) {
    return std::make_unique<Entry>(spec);
}

struct SMaker {
    const char* className;
    std::unique_ptr<CLegendEntry> (*make)(const SLegendEntrySpec&);
};

// The strings are lookup keys compared character by character, so a spelling such as
// "CEntryObj_1_Dimenstion" must stay equal to the spec's. A new entry class can be made only once
// it has a row here.
constexpr SMaker kMakers[] = {
    {"CEntryObjScanMode", &Make<CEntryObjScanMode>},
    {"CEntryObjScanSize", &Make<CEntryObjScanSize>},
    {"CEntryObjAverageFrame", &Make<CEntryObjAverageFrame>},
    {"CEntryObjAverageLine", &Make<CEntryObjAverageLine>},
    {"CEntryObjSections", &Make<CEntryObjSections>},
    {"CEntryObjTPeriode", &Make<CEntryObjTPeriode>},
    {"CEntryObjZoom", &Make<CEntryObjZoom>},
    {"CEntryObjBegin", &Make<CEntryObjBegin>},
    {"CEntryObjEnd", &Make<CEntryObjEnd>},
    {"CEntryObjBidirectional", &Make<CEntryObjBidirectional>},
    {"CEntryObjPos3Dim", &Make<CEntryObjPos3Dim>},
    {"CEntryObjScanSpeed", &Make<CEntryObjScanSpeed>},
    {"CEntryObjImageSize", &Make<CEntryObjImageSize>},
    {"CEntryObj_1_Dimenstion", &Make<CEntryObj_1_Dimenstion>},
    {"CEntryObj_2_Dimenstion", &Make<CEntryObj_2_Dimenstion>},
    {"CEntryObj_3_Dimenstion", &Make<CEntryObj_3_Dimenstion>},
    {"CEntryObj_VoxelSize", &Make<CEntryObj_VoxelSize>},
    {"CEntryObjDetUnit", &Make<CEntryObjDetUnit>},
    {"CEntryObjDetUnitOffset", &Make<CEntryObjDetUnitOffset>},
    {"CEntryObjPhase", &Make<CEntryObjPhase>},
    {"CEntryObjPinhole", &Make<CEntryObjPinhole>},
    {"CEntryScanFieldRotation", &Make<CEntryScanFieldRotation>},
    {"CEntryObjAOTF", &Make<CEntryObjAOTF>},
    {"CEntryObjObjective", &Make<CEntryObjObjective>},
    {"CEntryObjMicroscopeStand", &Make<CEntryObjMicroscopeStand>},
    {"CEntryObjStageXPosition", &Make<CEntryObjStageXPosition>},
    {"CEntryObjStageYPosition", &Make<CEntryObjStageYPosition>},
    {"CEntryObjFiltersetting", &Make<CEntryObjFiltersetting>},
    {"CEntryObjFilterWheel", &Make<CEntryObjFilterWheel>},
    {"CEntryZWidePosition", &Make<CEntryZWidePosition>},
    {"CEntryObjPinholeAiry", &Make<CEntryObjPinholeAiry>},
    {"CEntryObjLaserDiode", &Make<CEntryObjLaserDiode>},
};

// Nothing reads the flag; it exists so that its initialiser runs the registration during static
// initialisation.
[[maybe_unused]] const bool g_registered = [] {
    CLegendEntryFactory::Set(&CPanelLegendFactory::Instance());
    return true;
}();

} // namespace

SLegendInstrument CPanelLegendFactory::DescribeInstrument() const {
    SLegendInstrument instrument;
    if (CModelSignal* signal = command_models::FindSignal()) {
        std::vector<LONG> channels;
        signal->GetDetectionUnitChannels(channels);
        // The list is created before the loop, so a signal model without channels gives an empty
        // list, while a missing model leaves the optional unset.
        auto& names = instrument.channels.emplace();
        for (LONG channel : channels)
            names.push_back(signal->GetDetectionUnitName(channel));
    }
    if (CModelHardware* hardware = TheApplication().GetHardware()) {
        std::vector<LONG> types;
        hardware->GetAotfTypes(types);
        // A type whose model is not a CModelAotf gets no entry in the map.
        for (LONG type : types)
            if (auto* aotf = dynamic_cast<CModelAotf*>(hardware->FindAotfModel(type)))
                instrument.aotfs[type] = {aotf->GetDeviceName(), aotf->GetLaserLineCount(),
                                          aotf->GetAotfType()};
    }
    if (CModelHardware* hardware = TheApplication().GetHardware())
        if (const CModelSettings* settings = hardware->GetSettings()) {
            std::vector<LONG> kinds;
            settings->GetFilterWheelKinds(kinds);
            auto& names = instrument.filterWheels.emplace();
            for (LONG kind : kinds)
                names.push_back(settings->GetFilterWheelName(kind));
        }
    return instrument;
}

// Returns null for a class name without a row, such as "CEntryObjUser"; the caller must expect
// that.
std::unique_ptr<CLegendEntry> CPanelLegendFactory::CreateEntry(const SLegendEntrySpec& spec) const {
    for (const SMaker& maker : kMakers)
        if (std::strcmp(maker.className, spec.className) == 0)
            return maker.make(spec);
    return nullptr;
}

CPanelLegendFactory& CPanelLegendFactory::Instance() {
    // Constructed on the first call, so the registration above can use it during static
    // initialisation whatever the order of the units.
    static CPanelLegendFactory factory;
    return factory;
}
