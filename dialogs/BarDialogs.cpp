/*
 * Builds two dialogs on top of CDialogWindow: a yes/no question that names a toolbar, and a picker
 * of device classes. Both are filled in OnInitDialog when shown, so the opener presets the bar
 * name or the layer before that and reads the result after IDOK. In the picker the current layer
 * decides what FillDeviceList shows; a click on a radio button changes the layer and rebuilds the
 * list. OnOK turns the selected row back into its runtime class.
 */
#include "dialogs/BarDialogs.h"

#include "devices/framework/DeviceClassRegistry.h"
#include "devices/framework/LogicalDevice.h"
#include "devices/framework/PhysicalDevice.h"
#include "foundation/gui/ControlId.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QGroupBox>
#include <QListWidget>
#include <QPainter>
#include <QRadioButton>
#include <QStyle>
#include <memory>
#include <utility>

CDlgDeleteButtonBar::CDlgDeleteButtonBar(QWidget* parent) : CDialogWindow(kId, parent) {
    setWindowTitle(QStringLiteral("Delete Toolbar"));
    // Room for the warning icon at (30, 30).
    Grid().setContentsMargins(80, 20, 20, 20);
    AddLabel(0, QStringLiteral("Delete the following toolbar:"), 0, 0, 2);
    AddLabel(kItemBarName, QString(), 1, 0, 2);
    AddButton(IDOK, QStringLiteral("Yes"), 2, 0);
    AddButton(IDCANCEL, QStringLiteral("No"), 2, 1);
}

void CDlgDeleteButtonBar::OnInitDialog() {
    SetItemText(kItemBarName, QString::fromStdWString(m_barName.Str()));
}

void CDlgDeleteButtonBar::OnOK() {
    CString name;
    if (!ExchangeText(kItemBarName, kMaxChars, name))
        return;
    m_barName = name;
    done(IDOK);
}

void CDlgDeleteButtonBar::paintEvent(QPaintEvent* event) {
    CDialogWindow::paintEvent(event);
    QPainter painter(this);
    const QIcon icon = style()->standardIcon(QStyle::SP_MessageBoxWarning);
    painter.drawPixmap(30, 30, icon.pixmap(32, 32));
}

CDlgDeviceSelection::CDlgDeviceSelection(QWidget* parent, const CRuntimeClasses* registry)
    : CDialogWindow(kId, parent), m_list(new QListWidget(this)),
      m_registry(registry != nullptr ? *registry : CreateDeviceClassRegistry()) {
    setWindowTitle(QStringLiteral("Device Selection Box"));
    SetDlgCtrlID(*m_list, kItemList);
    m_list->setSortingEnabled(true);
    // The radio buttons are items of the dialog itself; the group box only frames them.
    Grid().addWidget(m_list, 0, 0, 6, 1);
    Grid().addWidget(new QGroupBox(QStringLiteral("HW Layer"), this), 0, 1, 4, 1);
    // Row 0 keeps 20 pixels for the title of the frame, which covers rows 0 to 3; the radio
    // buttons then take rows 1 and 2, and OK and Cancel rows 4 and 5.
    Grid().setRowMinimumHeight(0, 20);
    m_logical = new QRadioButton(QStringLiteral("&LHR"), this);
    m_physical = new QRadioButton(QStringLiteral("&PHD"), this);
    auto* radios = new QButtonGroup(this);
    int row = 1;
    for (const auto& [button, id] :
         {std::pair{m_logical, kItemLogical}, std::pair{m_physical, kItemPhysical}}) {
        SetDlgCtrlID(*button, id);
        button->setContentsMargins(12, 0, 12, 0);
        radios->addButton(button);
        Grid().addWidget(button, row++, 1);
    }
    AddButton(IDOK, QStringLiteral("&OK"), 4, 1);
    AddButton(IDCANCEL, QStringLiteral("&Cancel"), 5, 1);
    connect(m_logical, &QRadioButton::clicked, this, [this] { ChooseLayer(kLayerLogical); });
    connect(m_physical, &QRadioButton::clicked, this, [this] { ChooseLayer(kLayerPhysical); });
    connect(m_list, &QListWidget::itemDoubleClicked, this, [this] { accept(); });
}

CString CDlgDeviceSelection::GetSelectedClassName() const {
    return m_selectedClass != nullptr
               ? CString(QString::fromLatin1(m_selectedClass->m_lpszClassName).toStdWString().c_str())
               : CString();
}

void CDlgDeviceSelection::OnInitDialog() {
    FillDeviceList();
    // A group without a checked button (no layer yet) shows none checked.
    for (QRadioButton* button : {m_logical, m_physical}) {
        // An exclusive group refuses to uncheck its checked button, so exclusivity is lifted for
        // the moment. setChecked emits no clicked signal, so presetting the layer here does not
        // fill the list a second time.
        button->group()->setExclusive(false);
        button->setChecked(false);
        button->group()->setExclusive(true);
    }
    if (m_layer == kLayerLogical)
        m_logical->setChecked(true);
    else if (m_layer == kLayerPhysical)
        m_physical->setChecked(true);
}

void CDlgDeviceSelection::ChooseLayer(int layer) {
    m_layer = layer;
    FillDeviceList();
}

void CDlgDeviceSelection::FillDeviceList() {
    m_list->clear();
    for (LONG index = 0; index < m_registry.GetSize(); ++index) {
        const CRuntimeClass* type = m_registry.GetAt(index);
        if (type == nullptr)
            continue;
        // Layer and display name are taken from a live object, so one of each class is made for
        // the test and destroyed in the same pass. An object that is no CDevice is deleted by the
        // unique_ptr.
        std::unique_ptr<CObject> object(type->CreateObject());
        auto* device = dynamic_cast<CDevice*>(object.get());
        if (device == nullptr)
            continue;
        // With kLayerNone no device fits, and the list stays empty.
        const bool fits = (m_layer == kLayerLogical && dynamic_cast<CLogicalDevice*>(device)) ||
                          (m_layer == kLayerPhysical && dynamic_cast<CPhysicalDevice*>(device));
        if (fits) {
            auto* item = new QListWidgetItem(QString::fromStdWString(device->GetClassDisplayName().Str()));
            // The row carries the class pointer as a number, so OnOK finds the class whatever
            // order sorting gives the rows.
            item->setData(Qt::UserRole, QVariant::fromValue(reinterpret_cast<quintptr>(type)));
            m_list->addItem(item);
        }
        // A device is destroyed through CDevice::Delete, so the unique_ptr must let go of it first
        // or it would be destroyed twice.
        object.release();
        CDevice::Delete(device);
    }
}

void CDlgDeviceSelection::OnOK() {
    const QListWidgetItem* chosen = m_list->currentItem();
    // The current item can be unselected, so both are checked; without a selected row the dialog
    // stays open.
    if (chosen == nullptr || !chosen->isSelected())
        return;
    m_selectedClass = reinterpret_cast<const CRuntimeClass*>(chosen->data(Qt::UserRole).value<quintptr>());
    done(IDOK);
}
