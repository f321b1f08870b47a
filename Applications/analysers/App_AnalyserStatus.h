#pragma once
// What every analyser application tells the application manager while it runs: the reset button is
// wanted, nothing is being processed, and no viewer, viewer mode or hardware control belongs to it;
// and the bar with the continuous-scan button below an analyser's form.

#include "platform/wintypes.h"

class CApp_ApplicationManager;
class CApp_Button_Container_List;
class CApp_HelpTipMap;
class CLChangeManager;
class CLSubject;
class QWidget;

void PublishAnalyserStatus(const CApp_ApplicationManager* manager, CLSubject& target);

// The "_BUTTON_Conti" bar (command 35003) in the rectangle of the window, following the application's
// "GlobalButtonStatus" parameter; the window owns it.
CApp_Button_Container_List* CreateContinuousScanBar(QWidget& window, CApp_HelpTipMap* helpTips,
                                                    uint32_t statusId, CLChangeManager& manager,
                                                    const RECT& rect);
