#pragma once
// The process-wide manager of the quantifications. The application creates it once at start-up, among
// its other process-wide managers, and destroys it at shut-down; outside that time there is none.

#include "Applications/core/ResourceManager.h"
#include "foundation/LSubject.h"
#include "foundation/LValidObject.h"
#include "platform/wintypes.h"

// A quantification the manager keeps: per channel and ROI one element with its results.
class CApp_Quantification {
public:
    // What an element is: a measurement of a region, or a math tool's result over other elements.
    class CElementInfo {
    public:
        virtual ~CElementInfo() = default;
    };
    class CElementInfo_MathTool : public CElementInfo {};

    virtual ~CApp_Quantification() = default;

    virtual int GetChannelCount() const { return 0; }
    virtual int GetROICount() const { return 0; }
    // The id of the element of that channel and ROI; 0 when there is none.
    virtual uint32_t FindElementInfo(int /*channel*/, int /*roi*/) const { return 0; }
    // The information of the element of that key; null when there is none.
    virtual const CElementInfo* GetElementInfo(uint32_t /*key*/) const { return nullptr; }
    virtual bool GetElementName(int /*channel*/, int /*roi*/, CString& /*name*/) const { return false; }
    // The element's results with its colour; false when absent.
    virtual bool GetElementData(uint32_t /*id*/, CLSubject& /*results*/, COLORREF& /*colour*/,
                                bool& /*updated*/) const {
        return false;
    }
};

class CApp_QuantificationManager : public TCApp_ResourceManager<CApp_Quantification>,
                                   public CLValidObject<1>,
                                   public TCApp_ProcessWideManager<CApp_QuantificationManager> {};

// Whether the manager exists afterwards; a second call keeps the first manager.
bool CreateQuantificationManager();
CApp_QuantificationManager* GetQuantificationManager();
void DestroyQuantificationManager();
