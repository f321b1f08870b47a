#pragma once
// What both steps of the FCS wizard share: the ids of the FCS and the wizard parameters, the
// persistent record and the scanner model, and the image the active image window shows.

#include "Applications/fcs/App_Validator_FCS.h"
#include "Applications/framework/App_Validator_Wizard.h"
#include "foundation/LErrorPtr.h"

class CApp_PersistentInformation_FCS;
class CModelScanner;
class CNDMultiDimImage;

// The x and y sizes of an image and which of its dimensions are x, y and z.
struct SFcsImageGeometry {
    bool valid = false;
    uint32_t sizeX = 0;
    uint32_t sizeY = 0;
    bool firstIsX = false;
    bool secondIsY = false;
    // The dimension letters without the channel.
    CString code;

    static SFcsImageGeometry Of(const CNDMultiDimImage* image);
};

class CApp_WizSubValidator_FCS : public CApp_WizSubValidator {
public:
    CApp_WizSubValidator_FCS(uint32_t uiId, const SFcsParamIds& ids, const SWizardCommonIds& common,
                             CApp_PersistentInformation_FCS* persistent);

    // The image of the active image window, or null.
    static CNDMultiDimImage* GetActiveImage();

protected:
    // Runs the instrument work; an error of the models is shown, and the work ends there.
    template <class Work> static void ShowingErrors(Work work) {
        try {
            work();
        } catch (const CLErrorPtr& error) {
            ShowError(error);
        }
    }
    static void ShowError(const CLErrorPtr& error);

    template <typename T> T Get(uint32_t id, T fallback) const {
        if (GetSubject())
            GetSubject()->GetValue(id, fallback);
        return fallback;
    }
    template <typename T> void Set(uint32_t id, const T& value) {
        if (GetSubject())
            GetSubject()->SetValue(id, value);
    }

    SFcsParamIds m_ids;
    SWizardCommonIds m_common;
    CApp_PersistentInformation_FCS* m_persistent;
    CModelScanner* m_scanner;
};
