#pragma once
// Bus messages of the instrument's sub-models.

#include "foundation/LSubscriptive.h"

// A stain was assigned to a channel's band.
class TM_App_StainsChanged : public CLSubscriptive {};

// The panel box's knob assignment was loaded or changed.
class TM_APP_PanelBoxConfigurationChanged : public CLSubscriptive {};
