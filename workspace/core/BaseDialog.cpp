/*
 * Dresses a dialog in the shared panel look and serves its help texts. OnInitDialog places the
 * window, measures it, loads the look and colours the children that exist by then; event colours
 * the ones polished later. Both ways end in the virtual OnCtlColor, so a derived dialog changes
 * colours in one place.
 */
#include "workspace/core/BaseDialog.h"

#include "workspace/core/ColorFactory.h"
#include "workspace/core/DialogHelpReader.h"

#include <QChildEvent>

CBaseDialog::CBaseDialog(UINT templateId, QWidget* parent, DesktopSize desktop)
    : CLDialogEx(templateId, parent), CDualMonitorPositioning(std::move(desktop)) {}

CBaseDialog::~CBaseDialog() {
    CDialogHelpReader::DestroyInstance();
}

CString CBaseDialog::GetHelpText(const CString& itemId) const {
    SHelpRegion help;
    help.id = itemId;
    CDialogHelpReader::GetInstance().GetHelp(m_dialogName, help);
    return help.text;
}

RECT CBaseDialog::ClientRect() const {
    return RECT{0, 0, width(), height()};
}

bool CBaseDialog::OnInitDialog() {
    PlaceWindow(this);
    const RECT client = ClientRect();
    // A client area of 400 x 300 gives {10, 10, 390, 240}. It is measured after PlaceWindow and
    // not updated here on a later resize.
    m_innerRect = RECT{client.left + 10, client.top + 10, client.right - 10, client.bottom - 60};
    CColorFactory colors;
    colors.Initialize();
    m_look.Create(colors.GetLightBackgroundColor(), colors.GetFrameLineColor());
    // The look must be created before this loop, because OnCtlColor takes its answer from m_look.
    for (QObject* child : children())
        ColourControl(child);
    return CLDialogEx::OnInitDialog();
}

void CBaseDialog::DrawBackgroundFrame(CDC& dc, const RECT& tileRect, const RECT& frameRect) const {
    m_look.TileBackground(dc, tileRect);
    m_look.DrawContentArea(dc, frameRect, 10);
}

std::optional<COLORREF> CBaseDialog::OnCtlColor(QWidget&, int kind) {
    return m_look.ControlColor(kind);
}

bool CBaseDialog::event(QEvent* event) {
    // Controls made after the initialisation ask when they are first polished.
    if (event->type() == QEvent::ChildPolished && IsWindowCreated())
        ColourControl(static_cast<QChildEvent*>(event)->child());
    return CLDialogEx::event(event);
}

void CBaseDialog::ColourControl(QObject* child) {
    CWindowBaseLook::ColourControl(child,
                                   [this](QWidget& control, int kind) { return OnCtlColor(control, kind); });
}
