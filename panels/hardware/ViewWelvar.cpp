/*
 * Builds a panel of slider groups, one per channel the beam-splitter model reports, and keeps them
 * in step with that model. OnCreate makes the controls first and then has AssignLines give each
 * group a laser line or mark it unused, so the same function can run again when the laser
 * configuration changes. User input goes from a control's signal to a handler, which builds a
 * command and hands it to Execute. The way back is OnMessage, which finds the group by its laser
 * line and sets the controls without issuing new commands.
 */
#include "panels/hardware/ViewWelvar.h"

#include "automation/hardware/ModelWelvar.h"
#include "commands/cmd/ModelAccess.h"
#include "commands/cmd/OpticsCommands.h"
#include "commands/core/CommandLogic.h"
#include "controls/ScrollSlider.h"
#include "controls/exchange/ExchangeNotifications.h"
#include "foundation/LMessageManager.h"
#include "foundation/gui/ControlId.h"
#include "jobs/core/WelvarMessages.h"
#include "platform/dc/DC.h"
#include "shell/views/GuardedHandler.h"

#include <QCheckBox>
#include <QImage>
#include <QLabel>
#include <QPushButton>

IMPLEMENT_DYNCREATE(CViewWelvar, CObject)

using command_models::WelvarModel;

namespace {

// The constructor and the destructor use this one list, so what is subscribed is also given back.
// OnMessage has a branch for each of the five types; a new type needs an entry here and a branch
// there.
const std::type_info* const kMessages[] = {
    &typeid(TM_SCN_WELVARMode), &typeid(TM_SCN_WELVARIntensity), &typeid(TM_SCN_WELVARLaserConfigs),
    &typeid(TM_SCN_WELVARChannelsEmpty), &typeid(TM_SCN_WELVARSecondCrystal)};
constexpr COLORREF kExcitationColour = RGB(0, 100, 0);
constexpr int kScaleWidth = 25, kScaleHeight = 145;

QFont PixelFont(const QFont& base, int pixels) {
    QFont font = base;
    font.setPixelSize(pixels);
    return font;
}

// The intensity scale beside the sliders: full green at the top, fading to white at the bottom.
const QImage& IntensityWedge() {
    // Built on the first call and then shared, so repainting does not compute the pixels again.
    static const QImage wedge = [] {
        QImage image(kScaleWidth, kScaleHeight, QImage::Format_RGB32);
        for (int row = 0; row < kScaleHeight; ++row) {
            // Multiplying before dividing keeps the integer result useful: row 0 gives 0 and the
            // colour (0, 200, 0), row 144 gives 255 * 144 / 145 = 253 and the near-white (253,
            // 250, 253).
            const int fade = 255 * row / kScaleHeight;
            for (int column = 0; column < kScaleWidth; ++column)
                image.setPixel(column, row, qRgb(fade, 200 + fade / 5, fade));
        }
        return image;
    }();
    return wedge;
}

} // namespace

CViewWelvar::CViewWelvar() {
    SubscribeDecoupled(*this, kMessages);
}

CViewWelvar::~CViewWelvar() {
    UnsubscribeAll(*this, kMessages);
}

int CViewWelvar::OnCreate() {
    if (CreatePanel(L"Dialog_Welvar", kCloseButtonId, kPanelId, kClosedCode) != 0)
        return -1;
    // The count stays 0 if the model cannot be read. The loop then builds nothing, and
    // BuildPosition, which divides by the count, is not reached.
    int count = 0;
    Guarded([&] { count = int(WelvarModel().GetChannelCount()); });
    for (int index = 0; index < count; ++index)
        BuildPosition(index, count);
    BuildUltrahighBox();
    // Has to follow both build steps, because it writes to the positions and to the "Ultrahigh"
    // box.
    AssignLines();
    CreateCloseButton(kCloseButtonId);
    return 0;
}

void CViewWelvar::BuildPosition(int index, int count) {
    const RECT client = ClientRect();
    const int left = client.left + 55;
    // Leaves 55 pixels on the left for the scale and 20 on the right, then shares the rest
    // equally. With a client area from 0 to 400 and 8 positions this is (380 - 55) / 8 = 40, so
    // index 2 starts at 55 + 80 = 135.
    const int width = (client.right - 20 - left) / count;
    const QRect slot(left + index * width, client.top + 40, 35, 160);
    const UINT id = kFirstPositionId + index;
    const QFont labelFont = PixelFont(Fonts().GetFontTahoma12Bold()->GetQFont(), 12);

    auto* slider = new CScrollSlider(Qt::Vertical, this);
    SetDlgCtrlID(*slider, id);
    slider->setTickPosition(QSlider::TicksLeft);
    slider->setGeometry(slot);
    AddHelpWindow(L"__Welvar_Sliders", slider);

    auto* label = new QLabel(this);
    // QRect::bottom() is the last row inside the slot, so bottom() + 1 puts the label directly
    // beneath the slider.
    label->setGeometry(slot.left() - 5, slot.bottom() + 1, slot.width() + 15, 15);
    label->setAlignment(Qt::AlignCenter);
    label->setFont(labelFont);

    auto* reflection = new QPushButton(QStringLiteral("refl."), this);
    reflection->setGeometry(slot.left(), slot.bottom() + 36, slot.width(), 18);
    reflection->setStyleSheet(
        QStringLiteral("QPushButton { color: white; border: 1px solid #202060; "
                       "background: qlineargradient(x1:0, y1:0, x2:1, y2:0, "
                       "stop:0 #3050d0, stop:1 #102080); }"
                       "QPushButton:disabled { color: #c0c0c0; background: #8890a8; }"));
    AddHelpWindow(L"__Welvar_Maximum_Button", reflection);

    auto* box = new QCheckBox(this);
    box->setGeometry(slot.left() + 8, slot.bottom() + 81, slot.width() - 16, 15);
    AddHelpWindow(L"__Welvar_Enhanced", box);

    // Starts as unused, so the handlers connected below do nothing until AssignLines has given the
    // position a line.
    auto position = std::make_unique<CWelvarSlider>(id, CWelvarSlider::kUnused);
    position->SetControls(slider, label, reflection, box);
    // Refers to the heap object and not to the pointer that owns it, so the lambdas below stay
    // valid when the pointer moves into the vector and when the vector grows.
    CWelvarSlider& made = *position;
    slider->SetScrollHandler([this, &made](UINT code, int at) { OnSliderMoved(made, code, at); });
    // The line is read at the click and not captured here, because AssignLines can give the
    // position another line later.
    connect(reflection, &QPushButton::clicked, this, [&made] {
        if (made.IsUsed())
            Execute(new CCmdSetWelvarReflection(made.GetLaserLine()));
    });
    // The clicked signal comes from the user and not from setChecked, so OnMessage and Assign can
    // set the box without sending a command.
    connect(box, &QCheckBox::clicked, this, [this, &made](bool on) { OnDoubleSuppressionClicked(made, on); });
    for (QWidget* control : std::initializer_list<QWidget*>{slider, label, reflection, box})
        control->show();
    m_positions.push_back(std::move(position));
}

void CViewWelvar::BuildUltrahighBox() {
    const RECT client = ClientRect();
    m_ultrahigh =
        new QCheckBox(QString::fromStdWString(GetHelpText(L"__StaticText_Welvar_Ultrahigh").Str()), this);
    SetDlgCtrlID(*m_ultrahigh, kUltrahighId);
    // Ends 20 pixels from the right edge and at row 33, just above the sliders, which start at row
    // 40.
    m_ultrahigh->setGeometry(client.right - 180, client.top + 18, 160, 15);
    m_ultrahigh->setFont(PixelFont(Fonts().GetFontTahoma12Bold()->GetQFont(), 12));
    AddHelpWindow(L"__Welvar_Ultrahigh", m_ultrahigh);
    connect(m_ultrahigh, &QCheckBox::clicked, this, [this] { OnUltrahighClicked(); });
    m_ultrahigh->show();
}

void CViewWelvar::AssignLines() {
    CLaserVector lines;
    Guarded([&] { WelvarModel().GetAssignedWavelengths(lines); });
    // Runs over the longer of the two lists. With 3 lines and 8 positions, indexes 0 to 2 are
    // assigned and 3 to 7 become unused; with 9 lines and 8 positions, index 8 is only logged.
    for (size_t index = 0; index < std::max(lines.size(), m_positions.size()); ++index) {
        const LONG id = LONG(kFirstPositionId + index);
        // This check must come before the position is accessed. Here the index is certain to be
        // within the lines, since the loop ends at the longer list.
        if (index >= m_positions.size()) {
            // A line the beam splitter reports beyond its table: there is no position to show it.
            CString text;
            text.Format(L"Beam-splitter line %i has no slider position.", lines[index]);
            CLMessageManager::GetInstance()->AddGenericError(text, L".\\Ui\\ViewWelvar", __LINE__);
            continue;
        }
        CWelvarSlider& position = *m_positions[index];
        // Each position has its own guard, so an error while reading one line does not keep the
        // following positions from being set.
        Guarded([&] {
            if (index < lines.size())
                position.Assign(id, lines[index], WelvarModel());
            else
                position.SetUnused(id);
        });
    }
    Guarded([this] { m_ultrahigh->setChecked(WelvarModel().GetSecondCrystal()); });
}

// Returns null when no used position serves the line, which callers have to check. The object
// remains owned by m_positions.
CWelvarSlider* CViewWelvar::PositionOfLine(LONG line) const {
    for (const auto& position : m_positions)
        if (position->IsUsed() && position->GetLaserLine() == line)
            return position.get();
    return nullptr;
}

// Takes over the command: it goes to the command logic for release, or is deleted here when there
// is no logic. Callers pass a newly allocated command and must not use it afterwards.
void CViewWelvar::Execute(CCommand* command) {
    Guarded([command] {
        if (CCommandLogic* logic = GetCommandLogic())
            logic->ExecuteAndRelease(command);
        else
            delete command;
    });
}

void CViewWelvar::OnSliderMoved(CWelvarSlider& position, UINT code, int sliderPosition) {
    if (!position.IsUsed())
        return;
    Guarded([&] {
        CModelWelvar& welvar = WelvarModel();
        const LONG line = position.GetLaserLine();
        const LONG value = position.IntensityAt(sliderPosition);
        // Compared with the model and not with the previous slider position, so a movement that
        // leads to the value already set sends nothing until the scroll ends.
        const bool changed = value != welvar.GetValue(line);
        // A drag drives the beam splitter all the way but records only where it ends.
        if (!changed && code != SB_ENDSCROLL)
            return;
        auto* command = new CCmdSetWelvarValue(line, value, welvar.DevToPhysicalIntensity(value));
        // With a range of 0 to 1000, dragging to position 300 sends intensity 700 unrecorded. The
        // end of the scroll finds 700 already in the model and sends it once more, this time
        // recorded, so the macro gets one line and not the whole path.
        command->SetRecordMacro(!changed || code == SB_ENDSCROLL || code == SB_THUMBPOSITION);
        Execute(command);
    });
}

void CViewWelvar::OnDoubleSuppressionClicked(CWelvarSlider& position, bool on) {
    if (!position.IsUsed())
        return;
    Execute(new CCmdEnableWelvarDoubleMode(position.GetLaserLine(), on));
    // A refused switch leaves the box as the beam splitter is.
    Guarded([&] {
        position.DoubleSuppressionBox()->setChecked(WelvarModel().IsDoubleMode(position.GetLaserLine()));
    });
}

void CViewWelvar::OnUltrahighClicked() {
    Guarded([this] {
        // The new state is the opposite of the model's and not the state of the box, so a box that
        // is out of step still switches the instrument over.
        const bool suppress = !WelvarModel().GetSecondCrystal();
        Execute(new CCmdWelvarSuppressReflection(suppress));
        m_ultrahigh->setChecked(suppress);
    });
}

void CViewWelvar::OnMessage(CLSubscriptive* message) {
    if (auto* mode = dynamic_cast<TM_SCN_WELVARMode*>(message)) {
        if (CWelvarSlider* position = PositionOfLine(mode->Line)) {
            if (mode->Mode == 1)
                position->DoubleSuppressionBox()->setChecked(false);
            else if (mode->Mode == 2) {
                // A line in double mode needs an enabled box, or the user could not switch the
                // mode off again. Modes other than 1 and 2 change nothing.
                position->DoubleSuppressionBox()->setChecked(true);
                position->DoubleSuppressionBox()->setEnabled(true);
            }
        }
    } else if (auto* intensity = dynamic_cast<TM_SCN_WELVARIntensity*>(message)) {
        // ShowIntensity blocks the slider's signals, so a reported value does not come back as
        // another command.
        if (CWelvarSlider* position = PositionOfLine(intensity->Line))
            position->ShowIntensity(intensity->Intensity);
    } else if (dynamic_cast<TM_SCN_WELVARLaserConfigs*>(message) != nullptr) {
        AssignLines();
    } else if (auto* empty = dynamic_cast<TM_SCN_WELVARChannelsEmpty*>(message)) {
        for (const auto& position : m_positions)
            if (position->IsUsed()) {
                QCheckBox* box = position->DoubleSuppressionBox();
                // When the channels are exhausted, checked boxes stay enabled so that a channel
                // can be given back, while unchecked ones are disabled. Assign applies the same
                // rule.
                box->setEnabled(box->isChecked() || !empty->Exhausted);
            }
    } else if (auto* second = dynamic_cast<TM_SCN_WELVARSecondCrystal*>(message)) {
        // The subscription starts in the constructor, while the box exists only after
        // BuildUltrahighBox.
        if (m_ultrahigh != nullptr)
            m_ultrahigh->setChecked(second->On);
    }
}

void CViewWelvar::DrawContent(CDC& dc) {
    const RECT inner = GetInnerRect();
    const int left = inner.left, top = inner.top;
    // The wedge covers rows 33 to 177, and the "0%" text starts at row 173. The texts are
    // therefore drawn after it and with a transparent background.
    DrawBitmap(dc, IntensityWedge(), left + 5, top + 33);
    dc.SetBkMode(TRANSPARENT);
    const auto text = [&dc](const CString& shown, const RECT& rect, int pixels, COLORREF colour) {
        dc.SelectFont(LogFont{L"Tahoma", -pixels, 700});
        dc.SetTextColor(colour);
        dc.DrawText(shown.Str(), rect, DT_LEFT | DT_VCENTER | DT_SINGLELINE);
    };
    text(GetHelpText(L"__StaticText_Welvar_Excitation"), RECT{left + 5, top + 3, left + 150, top + 18}, 12,
         kExcitationColour);
    text(L"100%", RECT{left + 5, top + 23, left + 38, top + 31}, 9, RGB(0, 0, 0));
    text(L"0%", RECT{left + 5, top + 173, left + 33, top + 181}, 9, RGB(0, 0, 0));
    DrawGroupBox(dc, RECT{left + 20, top + 212, inner.right - 10, top + 245},
                 GetHelpText(L"__BorderText_Welvar_Detection"));
    DrawGroupBox(dc, RECT{left + 20, top + 255, inner.right - 10, top + 288},
                 GetHelpText(L"__BorderText_Welvar_Dynamics"));
}
