#pragma once
// Message texts of the stage errors, so that the tests see the parameters the drivers give them.

namespace peripherals::testing {

void SetStageMessageTexts();

} // namespace peripherals::testing
