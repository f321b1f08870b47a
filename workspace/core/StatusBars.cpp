#include "workspace/core/StatusBars.h"

#include "Applications/core/GloProgress.h"
#include "automation/core/AppEnvironment.h"
#include "automation/core/EventManagerFace.h"
#include "automation/core/UserEnvironment.h"
#include "foundation/LErrorPtr.h"
#include "foundation/LMessageBase.h"
#include "foundation/Path.h"
#include "platform/DialogHook.h"
#include "workspace/core/MessageBox.h"
#include "workspace/core/TemplateFolders.h"

#include <QPainter>
#include <QProgressBar>
#include <QStyleOption>
#include <QToolButton>
#include <algorithm>
#include <chrono>

namespace {

constexpr QSize kButtonSize{14, 13};
constexpr UINT kNoticeStyle = 0x800;
constexpr UINT kLoadFailedStyle = 0x841;
constexpr UINT kOverwriteStyle = 0x882;

struct SButtonPlace {
    UINT id;
    int fromRight; // the button's left edge left of the right edge
    const wchar_t* tip;
};

// Save, load, edit from left to right.
constexpr std::array kButtonPlaces{
    SButtonPlace{CPanelBoxBar::kSaveTemplateId, 48, L"Save control panel configuration as template"},
    SButtonPlace{CPanelBoxBar::kLoadTemplateId, 32, L"Load control panel template"},
    SButtonPlace{CPanelBoxBar::kEditTemplatesId, 16, L"Edit control panel templates"},
};

void ShowError(const CLErrorPtr& error) {
    if (error.GetMessage())
        ShowMessageBox(error->GetText().Str(), nullptr, kNoticeStyle);
}

CString PanelTemplatesFolder(DWORD kind) {
    return kind == 21 ? CAppEnvironment::GetInstance().GetPanelboxTemplatesPath()
                      : CUserEnvironment::GetInstance().GetPanelboxTemplatesFolder();
}

uint64_t SteadyMilliseconds() {
    return uint64_t(std::chrono::duration_cast<std::chrono::milliseconds>(
                        std::chrono::steady_clock::now().time_since_epoch())
                        .count());
}

} // namespace

CPartsStatusBar::CPartsStatusBar(QWidget* parent) : QStatusBar(parent) {
    setSizeGripEnabled(false);
}

void CPartsStatusBar::SetParts(std::vector<int> rightEdges) {
    m_edges = std::move(rightEdges);
    m_texts.resize(m_edges.size());
    update();
}

void CPartsStatusBar::SetPartText(int part, const CString& text) {
    if (part < 0 || size_t(part) >= m_texts.size())
        return;
    m_texts[size_t(part)] = text;
    update();
}

CString CPartsStatusBar::GetPartText(int part) const {
    return part >= 0 && size_t(part) < m_texts.size() ? m_texts[size_t(part)] : CString();
}

void CPartsStatusBar::paintEvent(QPaintEvent* event) {
    QStatusBar::paintEvent(event);
    QPainter painter(this);
    int left = 0;
    for (size_t part = 0; part < m_edges.size(); ++part) {
        const QRect cell(left, 1, m_edges[part] - left, height() - 2);
        if (cell.width() > 2) {
            painter.setPen(palette().color(QPalette::Mid));
            painter.drawRect(cell.adjusted(0, 0, -1, -1));
            painter.setPen(palette().color(QPalette::WindowText));
            painter.drawText(cell.adjusted(4, 0, -4, 0), Qt::AlignVCenter | Qt::AlignLeft,
                             QString::fromStdWString(m_texts[part].GetString()));
        }
        left = m_edges[part];
    }
}

CEnhStatusBar::CEnhStatusBar(QWidget* parent, Clock clock)
    : CPartsStatusBar(parent), m_clock(clock ? std::move(clock) : Clock(SteadyMilliseconds)) {
    Subscribe(typeid(TM_GLO_Progress), kSubscribeDecoupled);
}

CEnhStatusBar::~CEnhStatusBar() {
    Unsubscribe(typeid(TM_GLO_Progress));
    DestroyProgress();
}

bool CEnhStatusBar::Create(DWORD features, int progressPane, int secondPane) {
    m_features = features;
    m_progressPane = progressPane;
    m_secondPane = secondPane;
    return CreateProgress();
}

std::vector<int> CEnhStatusBar::PartEdges(int right) {
    return {right - 400, right - 350, right - 300, right - 200, right - 20};
}

bool CEnhStatusBar::CreateProgress() {
    if ((m_features & kFeatureProgress) == 0 || m_progress != nullptr)
        return true;
    m_progress = new QProgressBar(this);
    m_progress->setTextVisible(false);
    m_progress->setGeometry(QRect(QPoint(100, 2), QPoint(300, 18)));
    m_progress->hide();
    return true;
}

void CEnhStatusBar::DestroyProgress() {
    delete m_progress;
    m_progress = nullptr;
}

void CEnhStatusBar::PlaceProgress() {
    const std::vector<int>& edges = GetParts();
    if ((m_features & kFeatureProgress) == 0 || m_progress == nullptr || m_progressPane < 0 ||
        size_t(m_progressPane) >= edges.size())
        return;
    const QRect client = rect();
    m_progress->setGeometry(QRect(QPoint(100, client.top() + 2),
                                  QPoint(edges[size_t(m_progressPane)] - 420, client.bottom() - 2)));
    m_progress->update();
}

void CEnhStatusBar::SetParts(std::vector<int> rightEdges) {
    CPartsStatusBar::SetParts(std::move(rightEdges));
    PlaceProgress();
}

void CEnhStatusBar::resizeEvent(QResizeEvent* event) {
    CPartsStatusBar::resizeEvent(event);
    PlaceProgress();
}

void CEnhStatusBar::SetProgress(int32_t position, int32_t range) {
    if ((m_features & kFeatureProgress) == 0 || m_progress == nullptr)
        return;
    if (position == -1) {
        m_progress->hide();
        m_progressShown = false;
        return;
    }
    if (range > 0 && (m_progress->minimum() != 0 || m_progress->maximum() != range))
        m_progress->setRange(0, range);
    if (m_progress->isHidden())
        m_progress->show();
    m_progressShown = true;
    if (m_progress->value() != position)
        m_progress->setValue(position);
}

void CEnhStatusBar::SetPaneTextEx(const CString& text, int pane) {
    CString shown = text;
    if (m_progressShown && text.GetLength() > kShortTextLength)
        shown = text.Left(kShortTextLength) + L"..";
    if (GetPartText(pane) == shown)
        return;
    SetPartText(pane, shown);
    repaint();
}

void CEnhStatusBar::OnMessage(CLSubscriptive* message) {
    const auto* progress = dynamic_cast<const TM_GLO_Progress*>(message);
    if (progress == nullptr)
        return;
    std::lock_guard lock(m_recordLock);
    SProgressRecord& record = m_record;
    if (!progress->IsStart() && !progress->IsDone() && record.start >= progress->GetMinimum() &&
        record.end == progress->GetMaximum() && record.position == progress->GetPosition() &&
        record.text == progress->GetText() && record.done == progress->IsDone())
        return;
    // A new operation is measured from its own range start, also when it lies below the previous one's.
    record.start =
        progress->IsStart() ? progress->GetMinimum() : std::max(record.start, progress->GetMinimum());
    record.end = progress->GetMaximum();
    record.position = progress->GetPosition();
    record.text = progress->GetText();
    record.done = progress->IsDone();
    if (progress->IsStart()) {
        record.pending = true;
        record.startTime = m_clock();
    }
    ShowProgress();
}

void CEnhStatusBar::ShowProgress() {
    std::lock_guard lock(m_recordLock);
    SProgressRecord& record = m_record;
    if (record.pending && m_clock() - record.startTime > kProgressDelay && !record.done) {
        SetProgress(record.position - record.start, record.end - record.start);
        SetPaneTextEx(record.text, 0);
    }
    if (record.done) {
        SetProgress(-1, -1);
        SetPaneTextEx(L"Ready", 0);
        record.pending = false;
        record.done = false;
        record.startTime = 0;
    }
}

std::vector<int> CPanelBoxBar::PartEdges(int left, int right) {
    const int a = GetPictureAreaWidth() + 10;
    const int b = GetButtonAreaWidth() + 5;
    const int step = (right - b - a - left) / 7;
    std::vector<int> edges;
    for (int n = kParts - 1; n >= 0; --n)
        edges.push_back(right - b - n * step);
    return edges;
}

CPanelBoxBar::CPanelBoxBar(QWidget* parent) : CPartsStatusBar(parent) {}

bool CPanelBoxBar::CreateButtons() {
    for (size_t i = 0; i < kButtonPlaces.size(); ++i) {
        if (m_buttons[i] == nullptr)
            m_buttons[i] = new QToolButton(this);
        QToolButton* button = m_buttons[i];
        const UINT id = kButtonPlaces[i].id;
        button->setObjectName(QString::number(id));
        button->setToolTip(QString::fromWCharArray(kButtonPlaces[i].tip));
        button->setAutoRaise(true);
        connect(button, &QToolButton::clicked, this, [this, id] {
            if (id == kLoadTemplateId)
                OnLoadTemplate();
            else if (id == kSaveTemplateId)
                OnSaveTemplate();
            else
                OnEditTemplates();
        });
        button->show();
    }
    RepositionButtons();
    return true;
}

QToolButton* CPanelBoxBar::GetButton(UINT id) const {
    for (size_t i = 0; i < kButtonPlaces.size(); ++i)
        if (kButtonPlaces[i].id == id)
            return m_buttons[i];
    return nullptr;
}

QRect CPanelBoxBar::GetButtonRect(UINT id) const {
    const int top = (height() - kButtonSize.height()) / 2 + 1;
    for (const SButtonPlace& place : kButtonPlaces)
        if (place.id == id)
            return QRect(QPoint(rect().right() + 1 - place.fromRight, top), kButtonSize);
    return {};
}

void CPanelBoxBar::RepositionButtons() {
    for (size_t i = 0; i < kButtonPlaces.size(); ++i)
        if (m_buttons[i] != nullptr)
            m_buttons[i]->setGeometry(GetButtonRect(kButtonPlaces[i].id));
}

void CPanelBoxBar::resizeEvent(QResizeEvent* event) {
    CPartsStatusBar::resizeEvent(event);
    RepositionButtons();
}

void CPanelBoxBar::LoadTemplate(const CString& path) {
    CEventManagerFace* manager = CEventManagerFace::GetReady();
    if (path.IsEmpty() || manager == nullptr)
        return;
    try {
        manager->RunPaused([&] { manager->LoadAssignment(path); });
    } catch (const CLErrorPtr&) {
        ShowMessageBox(L"Cannot load " + path.Str() +
                           L" as your default template.\n\nPlease set a new default panelbox template !",
                       nullptr, kLoadFailedStyle);
    }
}

void CPanelBoxBar::OnLoadTemplate() {
    CEventManagerFace* manager = CEventManagerFace::Get();
    const CString current = manager != nullptr ? manager->GetAssignmentFile() : CString();
    const CString extension = CAppEnvironment::GetInstance().GetPanelboxExtension();
    std::vector<platform::MenuItem> menu;
    std::vector<CString> paths;
    for (DWORD kind : {DWORD(21), DWORD(22)}) {
        const CString folder = PanelTemplatesFolder(kind);
        for (const CString& name : TemplateNames(folder, extension)) {
            const CString path = TemplateFile(folder, name, extension);
            const UINT flags = path.CompareNoCase(current) == 0 ? platform::MF_CHECKED : 0;
            paths.push_back(path);
            menu.push_back({kFirstTemplateItem + UINT(paths.size()), name.Str(), flags, {}});
        }
    }
    QToolButton* button = GetButton(kLoadTemplateId);
    const QPoint corner =
        button != nullptr ? button->mapToGlobal(button->rect().bottomLeft()) : mapToGlobal(QPoint());
    const UINT chosen = platform::TrackPopupMenu(menu, {corner.x(), corner.y()});
    if (chosen <= kFirstTemplateItem || chosen > kFirstTemplateItem + paths.size())
        return;
    LoadTemplate(paths[chosen - kFirstTemplateItem - 1]);
    update();
}

void CPanelBoxBar::OnSaveTemplate() {
    platform::DialogRecord record{{kTemplateNameItem, L"ControlPanelTemplate"}};
    if (platform::DoModalDialog(kTemplateNameDialogId, record) != IDOK)
        return;
    const CString name(record[kTemplateNameItem].c_str());
    // The name is one file in the user's folder, never a path of its own.
    if (!IsPlainFileName(name)) {
        ShowMessageBox(L"The template name cannot be used for a file.", nullptr, kNoticeStyle);
        return;
    }
    const CString path = TemplateFile(CUserEnvironment::GetInstance().GetPanelboxTemplatesFolder(), name,
                                      CAppEnvironment::GetInstance().GetPanelboxExtension());
    if (FileExists(path) && ShowMessageBox(L"Do you really want to overwrite the template ?", nullptr,
                                           kOverwriteStyle) != kMessageBoxFirstButton)
        return;
    CEventManagerFace* manager = CEventManagerFace::GetReady();
    if (manager == nullptr)
        return;
    try {
        manager->RunPaused([&] { manager->SaveAssignment(path); });
    } catch (const CLErrorPtr& error) {
        ShowError(error);
    }
}

void CPanelBoxBar::OnEditTemplates() {
    platform::DialogRecord record;
    try {
        platform::DoModalDialog(kEditTemplatesDialogId, record);
    } catch (const CLErrorPtr& error) {
        ShowError(error);
    }
}
