#pragma once
// The beam-splitter panel: one inverted intensity slider per position of the beam splitter's line
// table (its top the highest intensity), each line's "refl." button and double-suppression box, and the
// "Ultrahigh" box of the reflection suppression. Every change is a beam-splitter command; a drag records
// only its end. The panel follows the beam splitter's bus messages.

#include "foundation/LSubscriber.h"
#include "panels/core/PanelView.h"
#include "panels/hardware/WelvarSlider.h"
#include "platform/classlib/CObject.h"

#include <memory>
#include <vector>

class CCommand;
class CModelWelvar;
class QCheckBox;

class CViewWelvar : public CPanelView, public CObject, public CLSubscriber {
    DECLARE_DYNCREATE(CViewWelvar)

public:
    static constexpr UINT kFirstPositionId = 35450, kUltrahighId = 16, kCloseButtonId = 35256;
    static constexpr UINT kPanelId = 35122, kClosedCode = 35327;

    CViewWelvar();
    ~CViewWelvar() override;

    int OnCreate() override;
    void OnMessage(CLSubscriptive* message) override;
    const std::vector<std::unique_ptr<CWelvarSlider>>& Positions() const { return m_positions; }

protected:
    void DrawContent(CDC& dc) override;

private:
    // One position's controls in its slot of the client area.
    void BuildPosition(int index, int count);
    void BuildUltrahighBox();
    // The lines in use on the first positions, the rest unused; a line without a position is logged.
    void AssignLines();
    CWelvarSlider* PositionOfLine(LONG line) const;
    void OnSliderMoved(CWelvarSlider& position, UINT code, int sliderPosition);
    void OnDoubleSuppressionClicked(CWelvarSlider& position, bool on);
    void OnUltrahighClicked();
    // Through the command logic; an error is shown.
    static void Execute(CCommand* command);

    std::vector<std::unique_ptr<CWelvarSlider>> m_positions;
    QCheckBox* m_ultrahigh = nullptr;
};
