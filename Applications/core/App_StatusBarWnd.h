#pragma once
// The application status bar below the images of an application viewer: one field per channel,
// labelled with the channel number, and one per positional value (a degree of freedom with its value
// and unit, such as the mouse position in the image). It observes the data at the mouse, the data
// status that decides how many fields there are, and the channel selection that hides fields.
// The record of the values at one position lives here too; its users need no window.

#include "foundation/LObserver.h"
#include "foundation/Quantity.h"
#include "platform/wintypes.h"

#include <cstdint>
#include <memory>
#include <vector>

class CApp_StatusBarEntryWnd;
class QWidget;

class CApp_StatusBarWnd : public CLObserver {
public:
    struct SPositionalValue {
        // The degree-of-freedom kind of the value.
        uint32_t m_degreeOfFreedom = 0;
        double m_value = 0.0;
        CQuantity m_quantity;
        bool m_valid = false;

        // The valid flag takes no part: a write that only changes it is no change of the parameter.
        friend bool operator==(const SPositionalValue& a, const SPositionalValue& b) {
            return a.m_value == b.m_value && a.m_degreeOfFreedom == b.m_degreeOfFreedom &&
                   a.m_quantity == b.m_quantity;
        }
    };

    struct SPositionalData {
        std::vector<SPositionalValue> m_channelValues;
        std::vector<SPositionalValue> m_positionalValues;

        friend bool operator==(const SPositionalData&, const SPositionalData&) = default;
    };

    static constexpr UINT kFieldId = 1658;

    CApp_StatusBarWnd();
    ~CApp_StatusBarWnd() override;

    // Structure: a change makes the fields anew; data: the values shown; visibility: the channel
    // selection (one bool per channel).
    void SetParameterIds(uint32_t structureId, uint32_t dataId, uint32_t visibilityId);
    // The bar's window as a child of the parent, with its fields made, shown and laid out; false when
    // it exists already.
    bool Create(QWidget* parent, const RECT& rect, UINT controlId);
    void DestroyWindow();
    QWidget* GetWindow() const;

    void OnUpdate(const std::vector<uint32_t>& changedIds) override;

    const std::vector<CApp_StatusBarEntryWnd*>& GetChannelFields() const { return m_channelFields; }
    const std::vector<CApp_StatusBarEntryWnd*>& GetPositionalFields() const { return m_positionalFields; }

private:
    class CBarWindow;

    SPositionalData ReadData() const;
    void CreateFields();
    void DestroyFields();
    void ApplyVisibility();
    void Layout();
    void ShowValues();

    uint32_t m_structureId = 0;
    uint32_t m_dataId = 0;
    uint32_t m_visibilityId = 0;
    SPositionalData m_data;
    // The fields are children of the window and go with it. Each kind's fields shown are the first of
    // all made of that kind: the rest wait hidden for the next structure.
    std::vector<CApp_StatusBarEntryWnd*> m_channelFields;
    std::vector<CApp_StatusBarEntryWnd*> m_positionalFields;
    std::vector<CApp_StatusBarEntryWnd*> m_madeChannelFields;
    std::vector<CApp_StatusBarEntryWnd*> m_madePositionalFields;
    CBarWindow* m_window = nullptr;
};
