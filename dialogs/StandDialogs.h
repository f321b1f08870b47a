#pragma once
// The dialogs of the motorised stand: the report of a failed stand initialisation, from which the
// operator picks the stand really connected and initialises it again (or runs the configuration program
// of the stand that keeps its own configuration); the plain notice of a hardware error; and the
// switch configuration of the stand per operating mode, sent to the stand at every change.

#include "devices/logical/MicroscopeStand.h"
#include "dialogs/DialogWindow.h"

#include <vector>

class CModelMicroscope;
class QComboBox;
class QLabel;

class CDlgMicroscopeInitializationError : public CDialogWindow {
public:
    static constexpr UINT kId = 782;
    static constexpr UINT kItemErrorText = 1290, kItemStands = 1363, kInitialize = 4, kConfigure = 5;

    // The error (possibly empty) that the opener reports.
    CDlgMicroscopeInitializationError(CModelMicroscope& microscope, const CString& error,
                                      QWidget* parent = nullptr);

    void Initialize();
    void Configure();
    // The error pane's text.
    const CString& GetErrorText() const { return m_shownText; }

protected:
    void OnInitDialog() override;
    void OnOK() override { Initialize(); }
    void OnCancel() override;

private:
    void ShowErrorText();
    CString SelectedStand() const;
    QComboBox* Stands() const;

    CModelMicroscope& m_microscope;
    CString m_error;
    CString m_shownText;
};

class CDlgHardwareError : public CDialogWindow {
public:
    static constexpr UINT kId = 393;
    static constexpr UINT kItemText = 1058;
    // The record entry in which an opener that asks by id hands the text.
    static constexpr UINT kRecordText = 60001;
    static constexpr int kMaxChars = 200;

    explicit CDlgHardwareError(QWidget* parent = nullptr);
    // Cut to 200 characters.
    void SetErrorText(const CString& text);

protected:
    void OnInitDialog() override;
    void paintEvent(QPaintEvent* event) override;

private:
    CString m_text;
};

// The stand's switches as the configuration dialog changes them.
class CMicroscopeSwitches {
public:
    virtual ~CMicroscopeSwitches() = default;
    // False when the stand refused.
    virtual bool SwitchStandComponent(LONG kind, LONG value) = 0;
    virtual LONG GetComponentPosition(LONG kind) const = 0;
    virtual bool SetSwitchConfig(LONG mode, const SMicSwitchConfig& config) = 0;
    virtual bool SetMode(LONG mode) = 0;
};

// The microscope model's stand.
class CModelSwitches : public CMicroscopeSwitches {
public:
    explicit CModelSwitches(CModelMicroscope& microscope) : m_microscope(microscope) {}
    bool SwitchStandComponent(LONG kind, LONG value) override;
    LONG GetComponentPosition(LONG kind) const override;
    bool SetSwitchConfig(LONG mode, const SMicSwitchConfig& config) override;
    bool SetMode(LONG mode) override;

private:
    CModelMicroscope& m_microscope;
};

class CDlgMicConf : public CDialogWindow {
public:
    static constexpr UINT kId = 1161;
    static constexpr UINT kItemPort = 2047, kItemMode = 2049, kItemMagnification = 2051,
                          kItemFluorescence = 2053, kItemShutter = 2055, kItemLamp = 2057;

    // The opener fills everything before it runs the dialog.
    struct SContent {
        std::vector<CString> portNames;
        std::vector<CString> magnificationNames;
        std::vector<CString> fluorescenceNames;
        // One per listed mode, with its configuration.
        std::vector<CString> modeNames;
        std::vector<LONG> modes;
        std::vector<SMicSwitchConfig> configs;
        LONG portIndex = -1;
        LONG fluorescenceIndex = -1;
        LONG magnificationIndex = -1;
        LONG lampState = 1;
        LONG shutterState = 1;
        LONG currentMode = CMicroscopeStand::kUnknown;
        bool hasPort = false;
        bool hasMagnification = false;
        bool hasFluorescence = false;
        bool hasLamp = false;
    };

    explicit CDlgMicConf(CMicroscopeSwitches& stand, QWidget* parent = nullptr);

    SContent& Content() { return m_content; }
    const SContent& Content() const { return m_content; }

protected:
    void OnInitDialog() override;

private:
    QComboBox* Combo(UINT id) const;
    // The list position of the current mode's configuration; -1 when the mode is not listed.
    LONG SelectedModePosition() const;
    void OnPositionChosen(UINT item);
    void OnStateChosen(UINT item);
    void OnModeChosen();
    void Select(UINT item, int index);

    CMicroscopeSwitches& m_stand;
    SContent m_content;
    bool m_filling = false;
};
