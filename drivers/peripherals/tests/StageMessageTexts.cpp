/*
 * Fills the message table with short texts for the stage and hardware errors, where a bar marks
 * the place of a parameter.
 */
#include "drivers/peripherals/tests/StageMessageTexts.h"

#include "foundation/LErrorCodes.h"
#include "foundation/LMessageBase.h"

namespace peripherals::testing {

void SetStageMessageTexts() {
    CLMessageTable::Set(E_PHD_STAGE_AXISNOTVALID, L"| is no valid axis");
    CLMessageTable::Set(E_PHD_STAGE_CONFIGERROR, L"| has an invalid axis configuration");
    CLMessageTable::Set(E_PHD_STAGE_TIMEOUT, L"| did not reach its target");
    CLMessageTable::Set(E_PHD_LOCKTIMEOUT, L"| lock time-out");
    CLMessageTable::Set(E_HW_INITIALIZATIONERROR, L"Initialisation failed:");
    CLMessageTable::Set(E_HW_WARNING, L"Hardware warning:");
    // Two bars, so that the text shows the second parameter as well as the first.
    CLMessageTable::Set(E_PHD_STAGESTATUSERROR, L"| reported the error |");
    CLMessageTable::Set(E_HW_V24_COMMUNICATION, L"| does not answer as expected");
}

} // namespace peripherals::testing
