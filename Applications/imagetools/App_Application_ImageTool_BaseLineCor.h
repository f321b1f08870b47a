#pragma once
// Baseline correction: a constant per channel (its minimum, the mean of its background, or its
// autofluorescence level) taken off every channel of the source. Each channel's histogram shows with
// the level the chosen method finds, so that the operator sees what Apply subtracts.

#include "Applications/imagetools/App_Application_ImageTool.h"

// Keeps "Channels" at one entry per channel whose "DomainMin" is the channel's level by the method as
// a fraction of full scale ("DomainMax" 1.0). The levels follow a new image, a new channel count and a
// new method at once; without a channel dimension "Channels" stays as it was.
class CITBaseLineCorValidator : public CLSubjectValidator {
public:
    struct SIds {
        uint32_t source = 0;
        uint32_t channels = 0;
        uint32_t operationType = 0;
    };

    void Configure(const SIds& ids);

protected:
    void Check() override;

private:
    SIds m_ids;
    CString m_imageName;
    int32_t m_operationType = -1;
};

class CApp_TransferFunctionViewer_Threshold;

class CApp_Application_ImageTool_BaseLineCor : public CApp_Application_ImageTool {
public:
    class SAppDescription : public CApp_Application_ImageTool::SAppDescription {
    public:
        using CApp_Application_ImageTool::SAppDescription::SAppDescription;
        CApp_Application* CreateApplication() const override;
        int GetOperationId() const override { return 42022; }
    };

    explicit CApp_Application_ImageTool_BaseLineCor(const SAppDescription& description);

    CApp_TransferFunctionViewer_Threshold* GetHistogramViewer() const { return m_histograms; }

protected:
    bool SetupToolParameters() override;
    bool CreateApplicationForms() override;

private:
    uint32_t m_dummyNumberId;
    uint32_t m_channelNumberId;
    uint32_t m_channelsId;
    uint32_t m_isLogId;
    CITBaseLineCorValidator m_toolValidator;
    CApp_TransferFunctionViewer_Threshold* m_histograms = nullptr;
};
