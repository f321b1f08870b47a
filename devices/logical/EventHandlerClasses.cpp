/*
 * Creates one object of each listed knob handler class and hands ownership to the caller in a
 * vector. Nothing here calls Attach; that happens when a handler is passed to
 * CEventHandlerMap::AddAttached.
 */
#include "devices/logical/EventHandlerClasses.h"

#include "devices/logical/CameraKnobHandlers.h"
#include "devices/logical/DetectorEventHandlers.h"
#include "devices/logical/MacroEventHandlers.h"
#include "devices/logical/PositionKnobHandlers.h"
#include "devices/logical/ScanKnobHandlers.h"

namespace {

// The comma fold runs left to right, so the vector keeps the order of the template arguments. Each
// class needs a default constructor and must derive from CEventHandlerBase.
template <class... Handlers> std::vector<std::unique_ptr<CEventHandlerBase>> CreateEach() {
    std::vector<std::unique_ptr<CEventHandlerBase>> handlers;
    (handlers.push_back(std::make_unique<Handlers>()), ...);
    return handlers;
}

} // namespace

std::vector<std::unique_ptr<CEventHandlerBase>> CreateEventHandlers() {
    // Including a handler's header is not enough: a class must also be named in this list to be
    // created here.
    return CreateEach<
        CEvtH_PMT1_HighVoltage, CEvtH_PMT2_HighVoltage, CEvtH_PMT3_HighVoltage, CEvtH_PMT4_HighVoltage,
        CEvtH_PMTT_HighVoltage, CEvtH_PMTNDD1_HighVoltage, CEvtH_PMTNDD2_HighVoltage,
        CEvtH_PMTNDD3_HighVoltage, CEvtH_PMTNDD4_HighVoltage, CEvtH_PMT1_VideoOffset, CEvtH_PMT2_VideoOffset,
        CEvtH_PMT3_VideoOffset, CEvtH_PMT4_VideoOffset, CEvtH_PMTT_VideoOffset, CEvtH_PMTNDD1_VideoOffset,
        CEvtH_PMTNDD2_VideoOffset, CEvtH_PMTNDD3_VideoOffset, CEvtH_PMTNDD4_VideoOffset, CEvtH_SmartGain,
        CEvtH_SmartOffset, CEvtH_Pinhole, CEvtH_Zoom, CEvtH_Phase, CEvtH_PhaseY, CEvtH_Rotator,
        CEvtH_PanningHorizontal, CEvtH_PanningVertical, CEvtH_CameraExposureTime, CEvtH_CameraGamma,
        CEvtH_ZPosition, CEvtH_ZDrive, CEvtH_StageX, CEvtH_StageY, CEvtH_Macro, CEvtH_Empty>();
}
