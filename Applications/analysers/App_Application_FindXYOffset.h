#pragma once
// The XY-offset finder: the offset between the first two shown channels of an image along a horizontal
// and a vertical line through a point, placed by the operator or at the channels' mean intensity centre.

#include "Applications/analysers/App_Application_SimpleGraphAnalyser.h"
#include "Applications/analysers/App_Validator_FindXYOffset.h"

class CApp_Application_FindXYOffset : public CApp_Application_SimpleGraphAnalyser {
public:
    static constexpr const wchar_t* kClassName = L"CApp_Application_FindXYOffset";

    class SAppDescription : public CApp_Application::SAppDescription {
    public:
        using CApp_Application::SAppDescription::SAppDescription;
        CApp_Application* CreateApplication() const override;
    };

    explicit CApp_Application_FindXYOffset(const SApplicationDescription& description);
    ~CApp_Application_FindXYOffset() override;

    // The point to the mean of the shown channels' intensity centres; unchanged without them.
    void Suggest() override;
    std::pair<bool, bool> GetLineFlags() const override { return {true, true}; }
    // The source channels and both offsets in their units, then the statistics table.
    bool FillReport(KetraVessamo::CXML_DOMNode& brief) override;

    CApp_Validator_FindXYOffset* GetValidator() const { return m_validator.get(); }

protected:
    QWidget* CreateForm() override;

private:
    std::unique_ptr<CApp_Validator_FindXYOffset> m_validator;
};
