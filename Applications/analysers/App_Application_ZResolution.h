#pragma once
// The z-resolution application: the vertical profile through a point of the image, placed by the
// operator or at the image's intensity centre, evaluated by the z-resolution calculation for every
// channel.

#include "Applications/analysers/App_Application_SimpleGraphAnalyser.h"
#include "Applications/analysers/App_Validator_SimpleGraphAnalyser.h"
#include "Applications/quantification/App_QuantiCalculation_ZResolution.h"

class CApp_FormView_ZResolution;

class CApp_Validator_ZResolution : public CApp_Validator_SimpleGraphAnalyser {
public:
    CApp_Validator_ZResolution(const SParamIds& ids, uint32_t maxWidthId, uint32_t relationId);

    // The quantification's calculation; null before the first check.
    CApp_QuantiCalculation_ZResolution* GetCalculation() const;

protected:
    const CApp_QuantiCalculationDescription& GetCalculationDescription() const override {
        return m_description;
    }
    void Evaluate(CLSubject& subject) override;

private:
    TCApp_QuantiCalculationDescription<CApp_QuantiCalculation_ZResolution> m_description;
    uint32_t m_maxWidthId;
    uint32_t m_relationId;
};

class CApp_Application_ZResolution : public CApp_Application_SimpleGraphAnalyser {
public:
    static constexpr const wchar_t* kClassName = L"CApp_Application_ZResolution";

    class SAppDescription : public CApp_Application::SAppDescription {
    public:
        using CApp_Application::SAppDescription::SAppDescription;
        CApp_Application* CreateApplication() const override;
    };

    explicit CApp_Application_ZResolution(const SApplicationDescription& description);
    ~CApp_Application_ZResolution() override;

    // The point to the intensity centre of the image; unchanged without a valid image.
    void Suggest() override;
    std::pair<bool, bool> GetLineFlags() const override { return {false, true}; }

    CApp_Validator_ZResolution* GetValidator() const { return m_validator.get(); }

protected:
    QWidget* CreateForm() override;

private:
    std::unique_ptr<CApp_Validator_ZResolution> m_validator;
};
