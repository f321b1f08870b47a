#include "proppages/PropSheetCustomize.h"

#include "controls/PressBtnCtrl.h"
#include "foundation/gui/BitmapDrawer.h"
#include "foundation/gui/ControlId.h"
#include "platform/dc/DC.h"
#include "shell/views/ViewButtonPool.h"
#include "workspace/core/DescriptorSurface.h"
#include "workspace/core/DialogMakers.h"
#include "workspace/core/DualMonitorPositioning.h"

#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>
#include <array>

namespace {

// In the order of the pool's categories 1 to 13.
constexpr std::array kCategories{L"File",          L"Basic Scan", L"Serial Scan", L"Hardware", L"View",
                                 L"3D Navigation", L"3D",         L"ROIs",        L"Quantify", L"Physiology",
                                 L"Multicolor",    L"Annotation", L"All Commands"};
constexpr COLORREF kTransparentWhite = 0xFFFFFF;

} // namespace

CPropCommands::CPropCommands(CButtonPool& pool) {
    setWindowTitle(QStringLiteral("Commands"));
    setFixedSize(kWidth, kHeight);
    const RECT client{0, 0, kWidth, kHeight};
    // The views end inside the page, so that the buttons at their right edge are not cut off.
    const RECT viewArea{150, client.top + 10, client.right - 10, client.bottom - 10};
    m_removalArea = {30, client.bottom - 90, 130, client.bottom - 10};
    m_removalPicture = LoadBitmapResource(kRemovalPicture);

    auto* label = new QLabel(QStringLiteral("Category:"), this);
    label->move(10, 10);
    m_categories = new QListWidget(this);
    SetDlgCtrlID(*m_categories, kCategoryListId);
    m_categories->setGeometry(10, 28, 130, m_removalArea.top - 38);
    for (const wchar_t* name : kCategories)
        m_categories->addItem(QString::fromWCharArray(name));
    for (int category = 1; category <= int(kCategories.size()); ++category) {
        auto* view = new CViewButtonPool;
        view->SetCategory(category);
        view->Create(this, viewArea, &pool);
        view->hide();
        m_views.push_back(view);
    }
    m_categories->setCurrentRow(0);
    connect(m_categories, &QListWidget::currentRowChanged, this, [this] { ShowSelectedView(); });
    ShowSelectedView();
}

CViewButtonPool* CPropCommands::GetView(int category) const {
    return category >= 1 && category <= int(m_views.size()) ? m_views[size_t(category - 1)] : nullptr;
}

CViewButtonPool* CPropCommands::GetShownView() const {
    return GetView(m_categories->currentRow() + 1);
}

void CPropCommands::ShowSelectedView() {
    for (CViewButtonPool* view : m_views)
        view->hide();
    if (CViewButtonPool* shown = GetShownView())
        shown->show();
}

void CPropCommands::paintEvent(QPaintEvent*) {
    if (m_removalPicture.isNull())
        return;
    CDC dc(*this);
    CLBitmapDrawer(dc).DrawTransparentScaled(m_removalPicture, m_removalArea.left, m_removalArea.top, 1.0,
                                             kTransparentWhite);
}

CPropSheetCustomize::CPropSheetCustomize(const std::wstring& caption, CButtonPool& pool, int startPage) {
    setWindowTitle(QString::fromStdWString(caption));
    m_pages = new QTabWidget(this);
    m_commands = new CPropCommands(pool);
    m_pages->addTab(m_commands, m_commands->windowTitle());
    m_pages->setCurrentIndex(startPage);
    // The sheet's OK stays hidden: what the operator does takes effect at once, and Close ends it.
    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    SetDlgCtrlID(*ok, IDOK);
    ok->hide();
    auto* close = new QPushButton(QStringLiteral("Close"), this);
    SetDlgCtrlID(*close, IDCANCEL);
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_pages);
    layout->addWidget(close, 0, Qt::AlignRight);
    adjustSize();
    CDualMonitorPositioning positioning;
    positioning.PlaceWindow(this);
}

void RegisterCustomizeSheet() {
    CDialogMakers::Register(CPropSheetCustomize::kId,
                            [](const platform::DialogRequest& request) -> std::unique_ptr<QWidget> {
                                CDescriptorSurface* workspace = CDescriptorSurface::Get();
                                if (workspace == nullptr)
                                    return nullptr;
                                return std::make_unique<CPropSheetCustomize>(
                                    L"Customize", workspace->GetButtonPool(), int(request.startPage));
                            });
}
