/*
 * Implements one channel's slider, whose window splits the scale between an inside and an outside
 * LUT, together with its LUT menu and its painting. m_record holds the settings while the base
 * control holds the live window bounds; GetPersistentData and GetCombinedLUT join the two. Tables
 * are counted references from the shared catalogue, swapped by Exchange and GetToggledTable and
 * given back in the destructor. A left click without a drag opens the menu, whose notification
 * sets a LUT and then asks the strip to apply it. The draw strategy at the end reads the tables
 * and the hover state when it paints.
 */
#include "shell/views/ViewViewerLUTInteractor.h"

#include "automation/windows/ModelImageViewer.h"
#include "controls/bars/MenueControl.h"
#include "dialogs/DlgLutSelect.h"
#include "foundation/gui/WindowMessage.h"
#include "imagemodel/DBLookUpTables.h"
#include "imagemodel/NDColourSchemes.h"
#include "imagemodel/NDLookUpTable.h"
#include "numerics/core/Crc32.h"
#include "platform/dc/DC.h"
#include "shell/views/ViewViewerLUT.h"
#include "store/base/VeskException.h"

#include <QMouseEvent>
#include <cstdio>

namespace {

constexpr int32_t kPictureWidth = 80;
constexpr int32_t kPictureHeight = 24;
constexpr int32_t kPictureEntries = 128;

// The match is on any part of the full name, so "Gray Inv" would be left out. ShowLUTMenu still
// adds such a LUT when it is the current one.
bool ShownInMenu(const CString& fullName) {
    return fullName.Find(L"Inv") < 0 && fullName.Find(L"P.") < 0;
}

RECT Deflated(const RECT& rect, int32_t dx, int32_t dy) {
    return RECT{rect.left + dx, rect.top + dy, rect.right - dx, rect.bottom - dy};
}

// Makes a picture one pixel wide with one row per entry, which DrawLUTBar stretches to the size it
// needs. At least one row is asked for, since a QImage of height 0 is a null image.
QImage TableColumn(CNDLookUpTable& table) {
    QImage column;
    table.WithEntries(KetraVessamo::VeskFlushNone, [&](CNDLUTEntries& entries) {
        const auto n = int(entries.GetCount());
        column = QImage(1, std::max(n, 1), QImage::Format_RGB32);
        // The first entry at the bottom.
        for (int i = 0; i < n; ++i) {
            BYTE red = 0, green = 0, blue = 0;
            entries.GetRGB(uint32_t(i), red, green, blue);
            column.setPixel(0, n - 1 - i, qRgb(red, green, blue));
        }
    });
    return column;
}

} // namespace

// Fills the target from two tables: entries whose scale position lies in lo to hi come from the
// inside table, squeezed into that window, the others from the outside table, which stays spread
// over the whole scale. If one of the three tables has no entries, the target is left as it was.
void BuildCombinedLUT(CNDLookUpTable& target, CNDLookUpTable& inside, CNDLookUpTable& outside, int32_t lo,
                      int32_t hi) {
    CheckLUT(target.GetDimensionCount() == 1, L"ViewViewerLUTInteractor", 283);
    inside.WithEntries(KetraVessamo::VeskFlushNone, [&](CNDLUTEntries& a) {
        outside.WithEntries(KetraVessamo::VeskFlushNone, [&](CNDLUTEntries& b) {
            target.WithEntries(KetraVessamo::VeskFlushNone, [&](CNDLUTEntries& d) {
                const auto n = int32_t(d.GetCount());
                const auto m = int32_t(a.GetCount());
                const auto k = int32_t(b.GetCount());
                if (n == 0 || m == 0 || k == 0)
                    return;
                for (int32_t i = 0; i < n; ++i) {
                    // Turns the target index into a scale position, because lo and hi are given on
                    // the scale whatever the target's size.
                    const int32_t v = MulDiv(i, CViewViewerLUTInteractor::kScale, n);
                    if (lo <= v && v <= hi)
                        // An empty window (a zero divisor answers -1) takes the first inside entry.
                        d.CopyRGB(uint32_t(i), a, uint32_t(std::max(MulDiv(v - lo, m - 1, hi - lo), 0)));
                    else
                        d.CopyRGB(uint32_t(i), b, uint32_t(std::clamp(MulDiv(k - 1, i, n), 0, k - 1)));
                }
                // The target's end entries get the outside table's ends first; the window edges
                // written below replace them where the window reaches an end of the scale.
                d.CopyRGB(0, b, 0);
                d.CopyRGB(uint32_t(n - 1), b, uint32_t(k - 1));
                // Finds the target entry of a window bound: half of kScale in 256 entries gives
                // 127. The 64-bit product cannot overflow, and the clamp keeps the index inside
                // the table.
                const auto edge = [n](int32_t bound) {
                    return uint32_t(std::clamp<int64_t>(
                        int64_t(bound) * (n - 1) / CViewViewerLUTInteractor::kScale, 0, n - 1));
                };
                // Rounding in the loop may skip the inside table's first or last colour, above all
                // in a narrow window, so both are set outright. If the two bounds fall on one
                // entry, the last inside colour wins.
                d.CopyRGB(edge(lo), a, 0);
                d.CopyRGB(edge(hi), a, uint32_t(m - 1));
            });
        });
    });
}

CViewViewerLUTInteractor::CViewViewerLUTInteractor() {
    m_record.inner = CNDLUTDescription::FromName(L"Gray");
    m_record.outer = m_record.inner;
    for (UINT id : {kHoverTimer, kShowTimer})
        QObject::connect(&TimerOf(id), &QTimer::timeout, this, [this, id] { OnTimer(id); });
    m_hoverTimer.setInterval(kHoverDelay);
    m_showTimer.setInterval(kShowTime);
    // Needs the inner and outer LUTs set above, as it fetches the tables for them.
    RegisterLUTs();
}

CViewViewerLUTInteractor::~CViewViewerLUTInteractor() {
    // The menu closes while the slider that receives its notifications still exists.
    CloseMenu();
    CDBLookUpTables* catalogue = CDBLookUpTables::GetInstance();
    for (CNDLookUpTable* table : {m_inside, m_outside, m_toggled})
        if (table)
            catalogue->ReleaseLUTReference(table);
}

CNDLUTDescription CViewViewerLUTInteractor::PlainLUT(const CNDLUTDescription& description) {
    const CLUTInteractorPersistentData* data = description.GetInteractorData();
    // An enable of 0 or more marks a combined LUT, as GetCombinedLUT makes it. Taking out its
    // inner LUT keeps combined LUTs from being nested in one another.
    return data && data->enable >= 0 ? data->inner : description;
}

void CViewViewerLUTInteractor::Create(CViewViewerLUT* strip, const RECT& rect, UINT id) {
    m_strip = strip;
    RenameCombinedLUT();
    CLRangeControl::Create(strip, rect, id);
    SetMinimum(0);
    SetMaximum(kScale);
    // The window is reset to the whole scale whatever m_record holds, so saved bounds have to be
    // set again through SetPersistentData.
    SetLower(0);
    SetUpper(kScale);
    SetSmallStep(32);
    SetLargeStep(512);
    UpdateControl();
}

void CViewViewerLUTInteractor::Exchange(CNDLookUpTable*& held, const CNDLUTDescription& description) {
    CDBLookUpTables* catalogue = CDBLookUpTables::GetInstance();
    CNDLookUpTable* table = nullptr;
    try {
        // The new reference is taken before the old one is returned, so a table that stays in use
        // never drops to no users in between.
        table = catalogue->AddLUTReference(description, kScale, false);
    } catch (const KetraVessamo::CVeskException&) {
        // The store cannot make the table (its folder has gone): the slider shows no colours until the
        // next exchange, as one without a table of the catalogue does.
    }
    if (table == held) {
        // The catalogue counted this call as one more use.
        if (table)
            catalogue->ReleaseLUTReference(table);
        return;
    }
    // After a failed fetch the old table is returned as well and held becomes null, so painting
    // cannot go on with colours that no longer match the record.
    if (held)
        catalogue->ReleaseLUTReference(held);
    held = table;
}

void CViewViewerLUTInteractor::RegisterLUTs() {
    Exchange(m_inside, m_record.inner);
    Exchange(m_outside, m_record.outer);
}

CNDLookUpTable* CViewViewerLUTInteractor::GetToggledTable() {
    const wchar_t* name = m_model ? CMIVState::ToggledLUTName(m_model->GetState().GetLUTToggle(),
                                                              m_model->GetStrategyModel().GetShowUnderflow())
                                  : nullptr;
    // Painting asks for this table repeatedly; the catalogue is called only when the name has
    // changed. Null means that no toggle is on.
    if (name == m_toggledName)
        return m_toggled;
    CDBLookUpTables* catalogue = CDBLookUpTables::GetInstance();
    if (m_toggled)
        catalogue->ReleaseLUTReference(m_toggled);
    m_toggled = name ? catalogue->AddLUTReferenceByName(name, kScale, false) : nullptr;
    m_toggledName = name;
    return m_toggled;
}

void CViewViewerLUTInteractor::SetPersistentData(const CLUTInteractorPersistentData& record) {
    m_record = record;
    SetMinimum(0);
    SetMaximum(kScale);
    // Going through 0 keeps the lower bound from standing above the upper one on the way. From
    // 3000..4000 to 100..500 the steps are 0..4000, 0..500 and 100..500.
    SetLower(0);
    SetUpper(record.windowEnd);
    SetLower(record.windowStart);
    RegisterLUTs();
    UpdateControl();
}

CLUTInteractorPersistentData CViewViewerLUTInteractor::GetPersistentData() {
    // The live bounds are copied into m_record, cut to whole numbers, so even a mere comparison in
    // the strip's HasChanges refreshes the slider's own record.
    m_record.windowEnd = int32_t(GetUpper());
    m_record.windowStart = int32_t(GetLower());
    return m_record;
}

// The name is a checksum over both LUTs, the window and the scale: equal settings give equal
// names, and a moved bound normally gives a new one. The checksum is printed as a signed number,
// so with a minus sign the name has up to 20 characters, which fit the buffer.
CString CViewViewerLUTInteractor::MakeCombinedLUTName() const {
    CCrc32 crc;
    for (const CNDLUTDescription* table : {&m_record.inner, &m_record.outer}) {
        const uint32_t check = table->GetCheckValue();
        crc.Update(&check, sizeof check);
    }
    for (const double value : {GetLower(), GetUpper(), GetMinimum(), GetMaximum()})
        crc.Update(&value, sizeof value);
    wchar_t name[32];
    std::swprintf(name, 32, L"sliecer__%08d", int32_t(crc.GetValue()));
    return CString(name);
}

void CViewViewerLUTInteractor::RenameCombinedLUT() {
    SetName(MakeCombinedLUTName());
}

// The copy carries the name set by the last RenameCombinedLUT, so that call has to come first
// whenever the settings have changed.
CNDLUTDescription CViewViewerLUTInteractor::GetCombinedLUT() const {
    CNDLUTDescription combined(*this);
    auto data = std::make_unique<CLUTInteractorPersistentData>(m_record);
    // Marks the description as combined, which PlainLUT looks for.
    data->enable = 0;
    // Taken from the control because m_record may still hold the bounds from before a drag.
    data->windowStart = int32_t(GetLower());
    data->windowEnd = int32_t(GetUpper());
    combined.SetInteractorData(std::move(data));
    return combined;
}

void CViewViewerLUTInteractor::BuildCombinedLUT(CNDLookUpTable& target) const {
    // While a table is missing the target stays unchanged.
    if (m_inside && m_outside)
        ::BuildCombinedLUT(target, *m_inside, *m_outside, int32_t(GetLower()), int32_t(GetUpper()));
}

void CViewViewerLUTInteractor::CreateDrawStrategy() {
    SetPainter(std::make_unique<CViewViewerLUTInteractorDrwStrategy>(this));
}

bool CViewViewerLUTInteractor::IsTimerRunning(UINT id) const {
    return (id == kHoverTimer ? m_hoverTimer : m_showTimer).isActive();
}

void CViewViewerLUTInteractor::OnSetCursor(POINT cursor) {
    m_cursorInside = rect().contains(cursor.x, cursor.y);
    if (!m_cursorInside) {
        // Leaving ends the hover display at once. The hover timer may run on; OnTimer then finds
        // the cursor outside and does nothing.
        if (m_hover) {
            m_hover = false;
            repaint();
        }
    } else if (!m_hoverTimer.isActive()) {
        m_hoverTimer.start();
    }
}

void CViewViewerLUTInteractor::OnTimer(UINT id) {
    // Stopping first makes each timer fire once per start.
    TimerOf(id).stop();
    if (id == kHoverTimer) {
        if (!m_cursorInside)
            return;
        m_hover = true;
        repaint();
        // Starting a running timer begins its time anew, so continued movement over the slider
        // keeps the display up.
        m_showTimer.start();
    } else if (id == kShowTimer) {
        m_hover = false;
        repaint();
    }
}

bool CViewViewerLUTInteractor::event(QEvent* event) {
    if (event->type() == QEvent::Leave)
        OnSetCursor(POINT{-1, -1});
    if (event->type() == CWindowMessageEvent::EventType()) {
        const auto& message = static_cast<CWindowMessageEvent&>(*event);
        if (message.Message() == WM_NOTIFY) {
            const auto* header = reinterpret_cast<const NMHDR*>(message.LParam());
            if (header && header->idFrom == kMenuId) {
                OnMenuNotify(header->code);
                return true;
            }
        }
    }
    return CLRangeControl::event(event);
}

void CViewViewerLUTInteractor::mouseMoveEvent(QMouseEvent* event) {
    const QPoint point = event->position().toPoint();
    OnSetCursor(POINT{point.x(), point.y()});
    if (event->buttons() == Qt::LeftButton && event->modifiers() == Qt::NoModifier)
        m_dragged = true;
    CLRangeControl::mouseMoveEvent(event);
}

void CViewViewerLUTInteractor::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton)
        OnLButtonUp(event);
    else if (event->button() == Qt::RightButton) {
        // The right button is dealt with here alone; the base class does not see its release.
        Normalise();
        UpdateControl();
    }
}

void CViewViewerLUTInteractor::OnLButtonUp(QMouseEvent* event) {
    if (m_dragged) {
        m_dragged = false;
        CLRangeControl::mouseReleaseEvent(event);
        return;
    }
    const QPoint point = event->position().toPoint();
    const int32_t height = std::max(this->height(), 1);
    // Pixels count downwards and the scale upwards: in a slider 200 high, y 50 is three quarters
    // of kScale.
    const double value = kScale - double(point.y()) * kScale / height;
    // Mode 1 makes the menu set the LUT inside the window, mode 0 the one outside. The lower bound
    // itself counts as outside, the upper one as inside.
    m_menuMode = GetLower() < value && value <= GetUpper() ? 1 : 0;
    ShowLUTMenu(POINT{point.x(), point.y()});
    CLRangeControl::mouseReleaseEvent(event);
}

void CViewViewerLUTInteractor::ShowLUTMenu(POINT point) {
    CloseMenu();
    m_menu = std::make_unique<CLLutMenuCtrl>();
    CNDLUTDescription current;
    if (m_menuMode == 1) {
        if (m_model)
            current = PlainLUT(m_model->GetChannelLUT(m_record.channel));
    } else {
        current = m_record.outer;
    }
    const CString currentName = current.GetName().IsEmpty() ? CString() : current.GetFullName();
    CDBLookUpTables* catalogue = CDBLookUpTables::GetInstance();
    const auto addItem = [this](int32_t index, const CNDLUTDescription& description) {
        // The menu gets bare pointers to the pictures, so m_menuPictures has to keep them as long
        // as the menu is open.
        m_menuPictures.push_back(std::make_unique<QImage>(MakeLUTBitmap(description)));
        // The item number is built from the catalogue index, not the place in the menu. Left-out
        // LUTs leave gaps, and OnSelectLUT can use the index directly.
        m_menu->AddItem(m_menuPictures.back().get(), description.GetFullName().Str(), kFirstLUTItem + index);
    };
    int32_t currentIndex = -1;
    for (int32_t j = 0; j < catalogue->GetLUTCount(); ++j) {
        const CNDLUTDescription description = catalogue->GetLUTDescription(j);
        const CString name = description.GetFullName();
        if (name == currentName)
            currentIndex = j;
        if (!ShownInMenu(name))
            continue;
        if (name == currentName)
            m_menu->SetCurSel(int32_t(m_menu->GetItemCount()));
        addItem(j, description);
    }
    // The current LUT is in the catalogue but was left out by ShownInMenu; it is added at the end
    // so that the menu can still mark it.
    if (m_menu->GetCurSel() < 0 && !currentName.IsEmpty() && currentIndex >= 0) {
        m_menu->SetCurSel(int32_t(m_menu->GetItemCount()));
        addItem(currentIndex, current);
    }
    m_menu->AddItem(nullptr, L"More ...", kMoreItem);
    m_menu->SetNotifyCode(kMenuCloseCode);
    m_menu->SetRestoreActiveWindow(true);
    CLMenuCtrlColors colors = m_menu->GetColors();
    colors.text = RGB(0, 0, 0);
    colors.background = RGB(255, 255, 255);
    m_menu->SetColors(colors);
    const QPoint global = mapToGlobal(QPoint(point.x, point.y));
    m_menu->OpenPopup(this, RECT{global.x(), global.y(), global.x() + 20, global.y() + 20}, kMenuId);
}

void CViewViewerLUTInteractor::OnMenuNotify(UINT code) {
    if (code >= kFirstLUTItem && code <= kLastLUTItem) {
        OnSelectLUT(int32_t(code - kFirstLUTItem));
    } else if (code == kMoreItem) {
        // The list goes before the modal dialog opens; the second CloseMenu below then finds
        // nothing to close.
        CloseMenu();
        ChooseInDialog();
    }
    CloseMenu();
}

void CViewViewerLUTInteractor::ChooseInDialog() {
    CDlgLutSelect dialog(m_record.outer);
    // Leaving the dialog without OK changes neither the record nor the model.
    if (dialog.DoModal() != IDOK)
        return;
    m_record.outer = dialog.GetLUTDescription();
    RegisterLUTs();
    if (m_menuMode == 1 && m_strip)
        m_strip->SetChannelLUT(m_record.channel, dialog.GetLUTDescription());
    ApplyInStrip();
}

void CViewViewerLUTInteractor::OnSelectLUT(int32_t index) {
    const CNDLUTDescription chosen = CDBLookUpTables::GetInstance()->GetLUTDescription(index);
    if (m_menuMode == 1) {
        if (m_strip)
            m_strip->SetChannelLUT(m_record.channel, chosen);
    } else {
        // The outside LUT is kept in the record, and the strip carries it to the model as part of
        // the combined LUT.
        m_record.outer = chosen;
        RegisterLUTs();
    }
    ApplyInStrip();
}

void CViewViewerLUTInteractor::ApplyInStrip() {
    if (m_strip)
        m_strip->Apply(false);
}

void CViewViewerLUTInteractor::CloseMenu() {
    if (m_menu) {
        m_menu->DestroyWindow();
        // The list's mouse watch goes only once the event loop runs again; the list must outlive it.
        m_menu.release()->deleteLater();
    }
    // Cleared only after the window is destroyed, since its items point to these pictures.
    m_menuPictures.clear();
}

void CViewViewerLUTInteractor::DrawLUTBar(CDC& dc, const RECT& rect, CNDLookUpTable& table) {
    const QImage column = TableColumn(table);
    dc.StretchBlt(rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top, column, 0, 0, 1,
                  column.height(), SRCCOPY);
}

QImage CViewViewerLUTInteractor::MakeLUTBitmap(const CNDLUTDescription& description) {
    QImage picture(kPictureWidth, kPictureHeight, QImage::Format_RGB32);
    picture.fill(Qt::white);
    CDBLookUpTables* catalogue = CDBLookUpTables::GetInstance();
    CNDLookUpTable* table = catalogue->AddLUTReference(description, kPictureEntries, false);
    // No table means no reference to give back; the picture stays white.
    if (!table)
        return picture;
    table->WithEntries(KetraVessamo::VeskFlushNone, [&](CNDLUTEntries& entries) {
        const auto n = int32_t(entries.GetCount());
        for (int32_t x = 0; x < kPictureWidth && n > 0; ++x) {
            BYTE red = 0, green = 0, blue = 0;
            // Spreads the entries from left to right: with 128 entries, column 40 shows entry 64.
            entries.GetRGB(uint32_t(x * n / kPictureWidth), red, green, blue);
            for (int32_t y = 0; y < kPictureHeight; ++y)
                picture.setPixel(x, y, qRgb(red, green, blue));
        }
    });
    catalogue->ReleaseLUTReference(table);
    return picture;
}

void CViewViewerLUTInteractorDrwStrategy::DrawBackground(CDC& dc) {
    CNDLookUpTable* toggled = m_interactor->GetToggledTable();
    // A toggled table takes the outside table's place. The bar leaves one pixel free at the left
    // and right.
    if (CNDLookUpTable* outside = toggled ? toggled : m_interactor->GetOutsideTable())
        CViewViewerLUTInteractor::DrawLUTBar(dc, Deflated(ClientRect(), 1, 0), *outside);
}

void CViewViewerLUTInteractorDrwStrategy::DrawRange(CDC& dc) {
    // A toggled table colours the whole scale, the window's thumbs over it.
    CNDLookUpTable* inside = m_interactor->GetToggledTable() ? nullptr : m_interactor->GetInsideTable();
    RECT window = Bar();
    // The area is widened to take in both thumbs, so the colours fill their space when they are
    // not drawn.
    window.top = std::min(window.top, LowerHandle().top);
    window.top = std::min(window.top, UpperHandle().top);
    window.bottom = std::max({window.bottom, LowerHandle().bottom, UpperHandle().bottom});
    // While the slider is being worked or hovered over, the base class draws the thumbs and the
    // inside colours shrink to a strip between them; otherwise the colours fill the whole window.
    if (m_interactor->GetMode() != CLRangeControl::ModeNone || m_interactor->IsHover()) {
        CLSliderDrawStrategyY::DrawRange(dc);
        // The upper thumb lies higher, at the smaller y. With thumbs ending at 50 and starting at
        // 150, the strip runs from 54 to 145 after the 4 pixel margin.
        const RECT handlesOff{window.left, UpperHandle().bottom, window.right, LowerHandle().top - 1};
        if (inside)
            CViewViewerLUTInteractor::DrawLUTBar(dc, Deflated(handlesOff, 4, 4), *inside);
    } else if (inside) {
        CViewViewerLUTInteractor::DrawLUTBar(dc, window, *inside);
    }
}
