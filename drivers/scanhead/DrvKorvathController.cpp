/*
 * Supplies the constant records that adapt the shared line-head controller templates to Korvath,
 * and passes them to the constructors.
 */
#include "drivers/scanhead/DrvKorvathController.h"

IMPLEMENT_DYNAMIC(CDrvKorvathController, CPhysicalDevice)
IMPLEMENT_SERIAL(CDrvKorvathControllerV1, CDrvKorvathController, 1)

namespace {

// The base keeps only a reference to this record, so it must outlive every controller.
constexpr SLineHeadGeneration kKorvath = {L"DrvKorvathController",
                                          L"CDrvCypressUSBController",
                                          EReplyCheck::None,
                                          false,
                                          L"KORVATH",
                                          8,
                                          L"Error: Image Data Lost!\nActive scan stopped.",
                                          false};

constexpr SLineHeadV1Generation kKorvathV1 = {L"DrvKorvathControllerV1", L"Korvath Controller V1",
                                              "KorvathEvent", L"Korvath", false};

} // namespace

CDrvKorvathController::CDrvKorvathController() : TLineHeadController(kKorvath) {}

CDrvKorvathControllerV1::CDrvKorvathControllerV1() : TLineHeadControllerV1(kKorvathV1) {}

CDrvKorvathControllerV1::~CDrvKorvathControllerV1() {
    // Shuts down here, while the base's port, channel and transport link still exist; they are
    // destroyed after this body.
    DeInitialize();
}
