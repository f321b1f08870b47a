#pragma once
// The ROI-scan state changed. It carries no values; receivers ask the scan settings.

#include "foundation/LSubscriptive.h"

class TM_SCN_ROI_STATUS : public CLSubscriptive {};
