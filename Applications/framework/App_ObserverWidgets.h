#pragma once
// Small child windows that put single parameters of an application's subject on screen without a
// dialog template: a check box or stage button bound to a bool, a column of radio buttons bound to an
// int, two picture buttons that raise bool triggers, and a check list bound to a list of named
// selections. The owner sets the ids, registers the widget with the subject's change manager and then
// calls Create; the widget goes with its parent window.

#include "Applications/core/QuantSettings.h"
#include "foundation/LObserver.h"
#include "foundation/LObserverWithSubject.h"
#include "platform/classlib/CString.h"
#include "platform/wintypes.h"

#include <QPointer>
#include <QWidget>

#include <memory>
#include <vector>

class CDescriptorControl;
class CStageButton;
class QAbstractButton;
class QCheckBox;
class QListWidget;
class QPushButton;
class QRadioButton;

// The panel colour every widget fills its background with.
constexpr COLORREF kObserverWidgetPanelColor = 0xE7ECEF;

class CApp_Observer_Button : public QWidget, public CLObserver {
public:
    static constexpr int32_t kCheckBoxKind = 2;
    static constexpr int32_t kToggleKind = 700;
    static constexpr UINT kCheckBoxId = 1010;
    static constexpr UINT kStageButtonId = 1011;
    static constexpr UINT kToggleButtonId = 1012;

    CApp_Observer_Button() = default;

    // An enable id of 0: always enabled.
    void SetIds(uint32_t valueId, uint32_t enableId);
    // Kind 2 a check box, 700 a toggle stage button, any other a plain stage button.
    bool Create(const CString& caption, int32_t kind, const RECT& rect, QWidget* parent, UINT id);
    void OnUpdate(const std::vector<uint32_t>& changedIds) override;

    QCheckBox* GetCheckBox() const { return m_checkBox; }
    CStageButton* GetStageButton() const { return m_stageButton; }

protected:
    bool event(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void OnCommand(UINT id);
    bool ReadBool(uint32_t id, bool fallback) const;
    void WriteValue(bool value);

    uint32_t m_valueId = 0;
    uint32_t m_enableId = 0;
    QPointer<QCheckBox> m_checkBox;
    QPointer<CStageButton> m_stageButton;
};

class CApp_Observer_RadioButtons : public QWidget, public CLObserverWithSubject {
public:
    static constexpr UINT kFirstButtonId = 20;
    static constexpr int kRowHeight = 23;

    CApp_Observer_RadioButtons();

    // The parent's int parameter shown; a non-zero second id is only watched.
    void Connect(uint32_t parentId, uint32_t secondId);
    // One radio button per caption, 23 pixels apart; with fewer than two the value is not bound.
    bool Create(const std::vector<CString>& captions, const RECT& rect, QWidget* parent, UINT id);
    uint32_t GetValueId() const { return m_valueId; }
    QRadioButton* GetButton(int index) const;

protected:
    // After a click changed the value.
    virtual void OnControlChanged(bool /*changed*/, UINT /*controlId*/) {}
    void OnOwnSubjectChanged() override;
    void paintEvent(QPaintEvent* event) override;

private:
    void ShowValue();

    uint32_t m_valueId;
    uint32_t m_secondId = 0;
    std::vector<QPointer<QRadioButton>> m_buttons;
};

class CApp_Observer_ReportButtons : public QWidget, public CLObserver {
public:
    static constexpr UINT kFirstId = 36900;
    static constexpr UINT kSecondId = 36901;
    static constexpr int kButtonSize = 36;
    static constexpr int kPairWidth = 77;

    CApp_Observer_ReportButtons();
    ~CApp_Observer_ReportButtons() override;

    void SetIds(uint32_t firstPressedId, uint32_t secondPressedId, uint32_t firstEnabledId,
                uint32_t secondEnabledId);
    bool Create(const RECT& rect, QWidget* parent);
    void OnUpdate(const std::vector<uint32_t>& changedIds) override;
    CDescriptorControl* GetButton(UINT commandId) const;

protected:
    bool event(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void Layout();

    uint32_t m_ids[4] = {};
    std::vector<std::unique_ptr<CDescriptorControl>> m_buttons;
};

class CApp_Observer_CheckListBox : public QWidget, public CLObserver {
public:
    static constexpr UINT kListId = 678;
    static constexpr UINT kCheckAllId = 679;
    static constexpr UINT kUncheckAllId = 680;
    // Style flags: bit 0 inset (the others ignored), else bit 1 caption frame, bit 2 the two buttons.
    static constexpr UINT kInset = 1;
    static constexpr UINT kCaption = 2;
    static constexpr UINT kButtons = 4;

    CApp_Observer_CheckListBox() = default;

    void SetParamId(uint32_t id) { m_paramId = id; }
    virtual bool Create(const CString& caption, const RECT& rect, QWidget* parent, UINT id, UINT style);
    void OnUpdate(const std::vector<uint32_t>& changedIds) override;

    QListWidget* GetList() const { return m_list; }
    QPushButton* GetCheckAll() const { return m_checkAll; }
    QPushButton* GetUncheckAll() const { return m_uncheckAll; }
    bool HasCaption() const { return m_caption; }
    bool HasButtons() const { return m_withButtons; }
    bool IsInset() const { return m_inset; }

protected:
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void Load();
    void CheckAll(bool checked);
    // Entry i gives element i its flag: the list holds the elements in their order.
    void StoreChecks();
    void Layout();

    uint32_t m_paramId = 0;
    QPointer<QListWidget> m_list;
    QPointer<QPushButton> m_checkAll;
    QPointer<QPushButton> m_uncheckAll;
    bool m_caption = false;
    bool m_withButtons = false;
    bool m_inset = true;
    bool m_loading = false;
};
