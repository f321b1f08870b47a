#pragma once
// The bus messages an image window's model publishes: its colour tables were reset for a new image,
// and its window is about to paint, so that the controls showing its settings follow.

#include "automation/core/ModelMessages.h"

class TM_APPLOGIC_UpdateLUTs : public TM_APPLOGIC_ModelMsg {
public:
    using TM_APPLOGIC_ModelMsg::TM_APPLOGIC_ModelMsg;
};

class TM_APP_MODELIMAGEVIEWERS_UPDATECONTROLELEMENTS : public TM_APPLOGIC_ModelMsg {
public:
    using TM_APPLOGIC_ModelMsg::TM_APPLOGIC_ModelMsg;
};
