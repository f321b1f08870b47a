#include "workspace/core/ButtonBar.h"

#include "workspace/core/ButtonPool.h"
#include "workspace/core/LayoutRecords.h"

#include <QFrame>
#include <QMouseEvent>
#include <QPainter>
#include <QToolButton>
#include <algorithm>

namespace {

constexpr int kMargin = 2;

RECT ToRect(const QRect& rect) {
    return {rect.left(), rect.top(), rect.left() + rect.width(), rect.top() + rect.height()};
}

QRect ToQRect(const RECT& rect) {
    return QRect(rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top);
}

bool Contains(const RECT& rect, POINT point) {
    return point.x >= rect.left && point.x < rect.right && point.y >= rect.top && point.y < rect.bottom;
}

constexpr WORD kButtonVersion = 4;
constexpr WORD kBarVersion = 1;

void ReadCells(CArchive& archive, std::vector<DWORD>& cells) {
    DWORD count = 0;
    archive >> count;
    cells.clear();
    for (DWORD i = 0; i < count; ++i) {
        DWORD cell = 0;
        archive >> cell;
        cells.push_back(cell);
    }
}

// The full form of the first two versions; of it only the id, the caption and the cells are kept, the
// rest comes from the catalogue. Version 1 holds three words where version 2 has the bitmap id.
void ReadOldButton(CArchive& archive, WORD version, SBarButton& button) {
    DWORD id = 0;
    CString text, subText, help, face;
    archive >> id;
    SkipBytes(archive, 4 * 4); // state, type, size class, image kind
    SkipBytes(archive, 16);    // rectangle
    archive >> text >> subText;
    SkipBytes(archive, 16 + 4 * 4); // cell, text format, two colours, enabled
    SkipBytes(archive, version == 1 ? 12 : 4);
    SkipBytes(archive, 4); // edit mode
    archive >> help;
    SkipBytes(archive, 4);         // button flag
    SkipBytes(archive, 5 * 4 + 8); // the font's numbers
    archive >> face;
    SkipBytes(archive, 4);
    ReadCells(archive, button.cells);
    button.id = id;
    button.caption = text;
}

} // namespace

bool SBarButton::ApplyPoolEntry() {
    const auto record = CButtonPool::Get().GetRecordById(id);
    if (!record)
        return false;
    caption = record->text;
    return true;
}

void SBarButton::Serialize(CArchive& archive) {
    if (archive.IsStoring()) {
        archive << kButtonVersion << DWORD(id) << DWORD(cells.size());
        for (DWORD cell : cells)
            archive << cell;
        return;
    }
    WORD version = 0;
    archive >> version;
    if (version == 1 || version == 2)
        return ReadOldButton(archive, version, *this);
    if (version != 3 && version != 4)
        ThrowLayoutFormatError(L"Ui\\DescriptorControl", 639);
    DWORD commandId = 0;
    archive >> commandId;
    id = commandId;
    if (version == 4)
        ReadCells(archive, cells);
    ApplyPoolEntry();
}

void CDescriptorButtonBar::Serialize(CArchive& archive) {
    if (archive.IsStoring()) {
        if (GetFrame() != nullptr)
            m_rect = GetScreenRect();
        archive << kBarVersion;
        WriteRect(archive, m_rect);
        archive << DWORD(m_id) << m_name << DWORD(m_buttons.size());
        for (SBarButton& button : m_buttons)
            button.Serialize(archive);
        return;
    }
    WORD version = 0;
    archive >> version;
    if (version != kBarVersion)
        ThrowLayoutFormatError(L"ButtonBarDescriptor", 546);
    m_rect = ReadRect(archive);
    DWORD id = 0, count = 0;
    archive >> id >> m_name >> count;
    m_id = int(id);
    for (DWORD i = 0; i < count; ++i) {
        SBarButton button;
        button.Serialize(archive);
        if (CButtonPool::Get().FindButton(button.id) != nullptr)
            m_buttons.push_back(std::move(button));
    }
}

void WriteBarRecords(CArchive& archive, const ButtonBarList& bars) {
    const auto saved =
        std::count_if(bars.begin(), bars.end(), [](const auto& bar) { return !bar->IsBuiltIn(); });
    archive << DWORD(saved);
    for (const auto& bar : bars)
        if (!bar->IsBuiltIn())
            bar->Serialize(archive);
}

void ReadBarRecords(CArchive& archive, const NextBarId& nextId, const KeepBar& keep) {
    DWORD count = 0;
    archive >> count;
    for (DWORD i = 0; i < count; ++i) {
        auto bar = std::make_unique<CDescriptorButtonBar>(0, CString());
        bar->Serialize(archive);
        bar->SetId(nextId());
        keep(std::move(bar));
    }
}

// The bar's face: a gripper on the left, then the buttons. A press in the gripper, and while
// customising any press, is the user taking hold of the bar.
class CDescriptorButtonBar::CBarWindow : public QFrame {
public:
    CBarWindow(QWidget* parent, CDescriptorButtonBar& bar) : QFrame(parent), m_bar(bar) {
        setFrameShape(QFrame::StyledPanel);
        setAutoFillBackground(true);
    }

    void Rebuild() {
        qDeleteAll(m_buttons);
        m_buttons.clear();
        for (const SBarButton& button : m_bar.GetButtons()) {
            auto* face = new QToolButton(this);
            face->setText(QString::fromStdWString(button.caption.GetString()));
            face->setToolButtonStyle(Qt::ToolButtonTextOnly);
            const UINT id = button.id;
            connect(face, &QToolButton::clicked, this, [this, id] {
                if (!m_bar.IsCustomizeMode() && m_bar.m_events != nullptr)
                    m_bar.m_events->OnButtonPressed(id);
            });
            face->show();
            m_buttons.push_back(face);
        }
        Place();
    }

    void Place() {
        const bool row = width() >= height();
        int x = kGripperWidth + kMargin;
        int y = kMargin;
        for (QToolButton* face : m_buttons) {
            face->setAttribute(Qt::WA_TransparentForMouseEvents, m_bar.IsCustomizeMode());
            if (row) {
                const int w = face->sizeHint().width();
                face->setGeometry(x, y, w, kButtonHeight);
                x += w + kMargin;
            } else {
                face->setGeometry(x, y, std::max(width() - x - kMargin, 1), kButtonHeight);
                y += kButtonHeight + kMargin;
            }
        }
    }

    // The index of the button under the point, or -1.
    int ButtonAt(POINT screen) const {
        const QPoint at = mapFromGlobal(QPoint(screen.x, screen.y));
        for (size_t i = 0; i < m_buttons.size(); ++i)
            if (m_buttons[i]->geometry().contains(at))
                return int(i);
        return -1;
    }

    // The width the bar wants laid out in a row.
    int RowWidth() const {
        int width = kGripperWidth + kMargin;
        for (const QToolButton* face : m_buttons)
            width += face->sizeHint().width() + kMargin;
        return width + kMargin;
    }

protected:
    void paintEvent(QPaintEvent* event) override {
        QFrame::paintEvent(event);
        QPainter painter(this);
        painter.setPen(palette().color(QPalette::Dark));
        for (int x = 2; x < kGripperWidth - 1; x += 3)
            painter.drawLine(x, 3, x, height() - 4);
        if (m_bar.IsDragOver()) {
            painter.setPen(QPen(palette().color(QPalette::Highlight), 2));
            painter.drawRect(rect().adjusted(1, 1, -1, -1));
        }
    }
    void mousePressEvent(QMouseEvent* event) override {
        if (event->button() == Qt::LeftButton && m_bar.m_events != nullptr &&
            (event->position().x() < kGripperWidth || m_bar.IsCustomizeMode())) {
            const QPoint screen = event->globalPosition().toPoint();
            m_bar.m_events->OnGripperPressed(m_bar.GetId(), POINT{screen.x(), screen.y()});
            return;
        }
        QFrame::mousePressEvent(event);
    }
    void resizeEvent(QResizeEvent* event) override {
        QFrame::resizeEvent(event);
        Place();
    }

private:
    CDescriptorButtonBar& m_bar;
    std::vector<QToolButton*> m_buttons;
};

void CDescriptorButtonBar::SetName(const CString& name) {
    m_name = name;
    if (CBarWindow* window = Window())
        window->setToolTip(QString::fromStdWString(name.GetString()));
}

void CDescriptorButtonBar::AddButton(SBarButton button) {
    m_buttons.push_back(std::move(button));
    if (CBarWindow* window = Window())
        window->Rebuild();
}

void CDescriptorButtonBar::CopyButtons(const CDescriptorButtonBar& other) {
    m_buttons = other.m_buttons;
    if (CBarWindow* window = Window())
        window->Rebuild();
}

void CDescriptorButtonBar::TakeButtonsOf(const CDescriptorButtonBar& element) {
    for (const SBarButton& button : element.m_buttons)
        if (std::find(m_buttons.begin(), m_buttons.end(), button) == m_buttons.end())
            m_buttons.push_back(button);
    if (CBarWindow* window = Window())
        window->Rebuild();
}

std::unique_ptr<CDescriptorButtonBar> CDescriptorButtonBar::CloneElement() const {
    auto copy = std::make_unique<CDescriptorButtonBar>(m_id, m_name);
    copy->m_sizeClass = m_sizeClass;
    copy->m_buttons = m_buttons;
    copy->m_bBuiltIn = m_bBuiltIn;
    return copy;
}

std::unique_ptr<CDescriptorButtonBar> CDescriptorButtonBar::ElementAt(POINT screen) const {
    auto element = CloneElement();
    if (const int index = ButtonIndexAt(screen); index >= 0)
        element->m_buttons = {m_buttons[size_t(index)]};
    return element;
}

int CDescriptorButtonBar::ButtonIndexAt(POINT screen) const {
    const CBarWindow* window = Window();
    const int index = window != nullptr && ContainsScreenPoint(screen) ? window->ButtonAt(screen) : -1;
    return index < int(m_buttons.size()) ? index : -1;
}

bool CDescriptorButtonBar::RemoveButton(UINT id) {
    if (std::erase_if(m_buttons, [id](const SBarButton& button) { return button.id == id; }) == 0)
        return false;
    if (CBarWindow* window = Window())
        window->Rebuild();
    return true;
}

void CDescriptorButtonBar::SetRect(const RECT& rect) {
    m_rect = rect;
    if (CBarWindow* window = Window())
        window->setGeometry(ToQRect(rect));
}

void CDescriptorButtonBar::CreateBarWindow(QWidget* parent, const RECT& rect, CButtonBarEvents* events) {
    DestroyWindows();
    m_events = events;
    auto* window = new CBarWindow(parent, *this);
    SetFrame(window);
    SetName(m_name);
    SetRect(rect);
    window->Rebuild();
    window->show();
}

void CDescriptorButtonBar::Layout() {
    if (CBarWindow* window = Window())
        window->Place();
}

void CDescriptorButtonBar::SetCustomizeMode(bool on) {
    m_bCustomize = on;
    Layout();
}

void CDescriptorButtonBar::DragOver(UINT, POINT screen) {
    const bool over = ContainsScreenPoint(screen);
    if (over == m_bDragOver)
        return;
    m_bDragOver = over;
    if (CBarWindow* window = Window())
        window->update();
}

RECT CDescriptorButtonBar::GetScreenRect() const {
    const CBarWindow* window = Window();
    if (window == nullptr)
        return {0, 0, 0, 0};
    return ToRect(QRect(window->mapToGlobal(QPoint(0, 0)), window->size()));
}

bool CDescriptorButtonBar::ContainsScreenPoint(POINT screen) const {
    return Contains(GetScreenRect(), screen);
}

int CDescriptorButtonBar::GetRowWidth() const {
    const CBarWindow* window = Window();
    return window != nullptr ? window->RowWidth() : 0;
}

CDescriptorButtonBar::CBarWindow* CDescriptorButtonBar::Window() const {
    return static_cast<CBarWindow*>(GetFrame());
}

void CButtonBarStrip::SetHost(QWidget* host, CButtonBarEvents* events) {
    m_host = host;
    m_events = events;
    for (auto& bar : m_bars)
        CreateWindowOf(*bar);
    Relayout();
}

void CButtonBarStrip::AddBar(std::unique_ptr<CDescriptorButtonBar> bar) {
    bar->SetCustomizeMode(m_bCustomize);
    CreateWindowOf(*bar);
    m_bars.push_back(std::move(bar));
    Relayout();
}

ButtonBarList CButtonBarStrip::ReleaseSavedBars() {
    ButtonBarList saved;
    for (auto& bar : m_bars)
        if (!bar->IsBuiltIn()) {
            bar->DestroyWindows();
            saved.push_back(std::move(bar));
        }
    std::erase(m_bars, nullptr);
    Relayout();
    return saved;
}

void CButtonBarStrip::CreateWindowOf(CDescriptorButtonBar& bar) {
    if (m_host)
        bar.CreateBarWindow(m_host, {0, 0, 1, 1}, m_events);
}

void CButtonBarStrip::Relayout() {
    int offset = 0;
    for (auto& bar : m_bars) {
        if (bar->GetFrame() == nullptr)
            continue;
        if (m_direction == Direction::Row) {
            const int width = bar->GetRowWidth();
            bar->SetRect({offset, 0, offset + width, CDescriptorButtonBar::kButtonHeight + 2 * kMargin});
            offset += width;
        } else {
            const int height =
                int(bar->GetButtons().size()) * (CDescriptorButtonBar::kButtonHeight + kMargin) + 2 * kMargin;
            bar->SetRect({0, offset, m_host->width(), offset + height});
            offset += height;
        }
    }
    if (m_host && m_direction == Direction::Row)
        m_host->setMinimumSize(offset, CDescriptorButtonBar::kButtonHeight + 2 * kMargin);
}

RECT CButtonBarStrip::GetScreenRect() const {
    if (!m_host || !m_host->isVisible())
        return {0, 0, 0, 0};
    return ToRect(QRect(m_host->mapToGlobal(QPoint(0, 0)), m_host->size()));
}

void CButtonBarStrip::DragOver(UINT sizeCode, POINT screen) {
    for (auto& bar : m_bars)
        bar->DragOver(sizeCode, screen);
    const bool over = Contains(GetScreenRect(), screen);
    if (over == m_bDragOver)
        return;
    m_bDragOver = over;
    if (m_host) {
        m_host->setAutoFillBackground(over);
        m_host->setBackgroundRole(over ? QPalette::Highlight : QPalette::Window);
    }
}

std::unique_ptr<CDescriptorButtonBar> CButtonBarStrip::ElementAt(POINT screen) const {
    for (const auto& bar : m_bars)
        if (bar->ContainsScreenPoint(screen))
            return bar->ElementAt(screen);
    return nullptr;
}

bool CButtonBarStrip::InsertAt(POINT screen, const CDescriptorButtonBar& element) {
    if (!Contains(GetScreenRect(), screen))
        return false;
    for (auto& bar : m_bars)
        if (bar->ContainsScreenPoint(screen)) {
            bar->TakeButtonsOf(element);
            Relayout();
            return true;
        }
    return Take(element);
}

bool CButtonBarStrip::Take(const CDescriptorButtonBar& element) {
    if (Find(element.GetId()) != nullptr)
        return false;
    AddBar(element.CloneElement());
    return true;
}

bool CButtonBarStrip::GiveUp(const CDescriptorButtonBar& element) {
    const auto found = std::find_if(m_bars.begin(), m_bars.end(), [&element](const auto& bar) {
        return bar.get() == &element || bar->GetId() == element.GetId();
    });
    if (found == m_bars.end())
        return false;
    m_bars.erase(found);
    Relayout();
    return true;
}

bool CButtonBarStrip::RemoveButton(const CDescriptorButtonBar& bar, UINT buttonId) {
    const auto held =
        std::find_if(m_bars.begin(), m_bars.end(), [&bar](const auto& own) { return own.get() == &bar; });
    if (held == m_bars.end() || !(*held)->RemoveButton(buttonId))
        return false;
    Relayout();
    return true;
}

CDescriptorButtonBar* FindBarById(const ButtonBarList& bars, int id) {
    const auto found =
        std::find_if(bars.begin(), bars.end(), [id](const auto& bar) { return bar->GetId() == id; });
    return found != bars.end() ? found->get() : nullptr;
}

CDescriptorButtonBar* CButtonBarStrip::Find(int id) const {
    return FindBarById(m_bars, id);
}

void CButtonBarStrip::SetCustomizeMode(bool on) {
    m_bCustomize = on;
    for (auto& bar : m_bars)
        bar->SetCustomizeMode(on);
}
