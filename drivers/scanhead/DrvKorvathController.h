#pragma once
// The Korvath scan-head controller, reached over USB: its base, whose command channel hands the
// electronics' replies on as received, and its first generation, which keeps its flash blocks in the
// electronics.

#include "drivers/scanhead/DrvLineHeadControllerV1.h"

class CDrvKorvathController : public TLineHeadController<IDrvKorvathController, IDrvKorvathCtrlV1> {
    DECLARE_DYNAMIC(CDrvKorvathController)
protected:
    CDrvKorvathController();
};

class CDrvKorvathControllerV1 : public TLineHeadControllerV1<CDrvKorvathController, IDrvKorvathControllerV1> {
    DECLARE_SERIAL(CDrvKorvathControllerV1)
public:
    CDrvKorvathControllerV1();
    ~CDrvKorvathControllerV1() override;
};
