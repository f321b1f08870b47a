#pragma once
// Image arithmetic: two images, or one image and a constant, combined pixel by pixel with one of seven
// arithmetic or three logical operations. One class serves the six leaves of the arithmetic groups;
// the leaf's description says whether the second operand is a constant, whether the operations are
// logical and whether arithmetic works on scaled values.

#include "Applications/imagetools/App_Application_ImageTool.h"

class CApp_Application_ImageTool_Calculation : public CApp_Application_ImageTool {
public:
    class SAppDescription : public CApp_Application_ImageTool::SAppDescription {
    public:
        struct SSettings {
            uint32_t arithmeticIsScaled = 0;
            bool isLogical = false;
            bool isConstant = false;
        };

        SAppDescription(const CString& treeId, const SSettings& settings)
            : CApp_Application_ImageTool::SAppDescription(treeId), m_settings(settings) {}
        // The settings of one of the six leaves; all clear for another id.
        static SSettings SettingsOf(const CString& treeId);

        CApp_Application* CreateApplication() const override;
        int GetOperationId() const override { return m_settings.isConstant ? 42013 : 42006; }
        const SSettings& GetSettings() const { return m_settings; }

    private:
        SSettings m_settings;
    };

    // Derives the constant's upper limit from the source's depth and clamps a logical constant to it.
    class CValidator : public CLSubjectValidator {
    public:
        struct SIds {
            uint32_t sourceImage = 0;
            uint32_t secondSourceImage = 0;
            uint32_t constant = 0;
            uint32_t maxConstant = 0;
            uint32_t useSelectedImage = 0;
        };

        void Initialise(const SIds& ids, const SAppDescription::SSettings& settings);

    protected:
        void Check() override;

    private:
        SIds m_ids;
        SAppDescription::SSettings m_settings;
        bool m_initialised = false;
    };

    explicit CApp_Application_ImageTool_Calculation(const SAppDescription& description);

protected:
    bool CreateApplicationForms() override;
    bool SetupToolParameters() override;
    bool SetDefaultState() override;

private:
    SAppDescription::SSettings m_settings;
    CValidator::SIds m_ids;
    CValidator m_calculationValidator;
};
