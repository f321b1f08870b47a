#include "dialogs/DlgEditROI.h"

#include "dialogs/DialogValues.h"
#include "foundation/gui/ControlId.h"
#include "foundation/gui/DialogRun.h"
#include "platform/dc/WindowHandles.h"
#include "workspace/core/DialogMakers.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <limits>

namespace {

// Whole nanometres.
constexpr int kDecimals = 3;
constexpr double kLargest = std::numeric_limits<double>::max();

QString Micrometres(double value) {
    return QString::fromStdWString(dialog_values::Format(value, kDecimals));
}

} // namespace

void CDlgEditROI::RegisterMaker() {
    CDialogMakers::Register(kId, [](const platform::DialogRequest& request) {
        const platform::DialogRecord& record = request.record;
        const auto number = [&record](UINT key) {
            return dialog_values::ReadDouble(record, key).value_or(0.0);
        };
        SValues values;
        if (const auto name = record.find(kItemName); name != record.end())
            values.name = CString(name->second.c_str());
        values.colour = COLORREF(dialog_values::ReadInteger(record, kItemColour).value_or(0));
        values.sizeX = number(kItemSizeX);
        values.sizeY = number(kItemSizeY);
        values.perimeter = number(kRecordPerimeter);
        values.area.SetFromUnitText(number(kRecordArea), L"m\u00b2");
        auto dialog = std::make_unique<CDlgEditROI>(std::move(values));
        const SPoint centre = dialog->CentreOf({number(kItemPositionX), number(kItemPositionY)});
        dialog->m_values.positionX = centre.x;
        dialog->m_values.positionY = centre.y;
        // Read back in the terms it was asked in, the upper-left point, before the answer is taken.
        CDlgEditROI* made = dialog.get();
        connect(made, &QDialog::finished, made, [made](int result) {
            if (result == IDOK)
                made->m_reference->setCurrentIndex(kUpperLeft);
        });
        return dialog;
    });
}

CDlgEditROI::CDlgEditROI(SValues values, QWidget* parent)
    : CDialogWindow(kId, parent), m_values(std::move(values)), m_hasArea(m_values.sizeY != 0.0),
      m_colour(m_values.colour), m_reference(new QComboBox(this)) {
    setWindowTitle(QStringLiteral("ROI Properties"));
    AddLabel(1086, QStringLiteral("Name:"), 0, 0);
    AddEdit(kItemName, 0, 1, 2);
    AddLabel(1087, QStringLiteral("Color:"), 1, 0);
    QLabel* swatch = AddLabel(kItemColour, QString(), 1, 1);
    swatch->setFrameShape(QFrame::Box);
    swatch->setMinimumSize(40, 18);
    // The swatch keeps its value as text, painted over by its colour.
    swatch->setAutoFillBackground(true);
    connect(AddButton(kItemChangeColour, QStringLiteral("Change"), 1, 2), &QPushButton::clicked, this,
            [this] { Guarded([this] { OnChangeColour(); }); });

    AddLabel(2254, QStringLiteral("Position in \u00b5m"), 2, 0);
    SetDlgCtrlID(*m_reference, kItemReference);
    m_reference->addItems({QStringLiteral("Upper left"), QStringLiteral("Center")});
    Grid().addWidget(m_reference, 2, 1, 1, 2);
    connect(m_reference, &QComboBox::currentIndexChanged, this,
            [this] { Guarded([this] { OnReferenceChanged(); }); });
    AddLabel(1031, QStringLiteral("x="), 3, 0);
    AddEdit(kItemPositionX, 3, 1, 2);
    AddLabel(1033, QStringLiteral("y="), 4, 0);
    AddEdit(kItemPositionY, 4, 1, 2);

    AddLabel(2255, QStringLiteral("Size in \u00b5m"), 5, 0);
    AddLabel(1035, QStringLiteral("x="), 6, 0);
    AddEdit(kItemSizeX, 6, 1, 2);
    AddLabel(1036, QStringLiteral("y="), 7, 0);
    AddEdit(kItemSizeY, 7, 1, 2);
    AddLabel(kItemPerimeter, QString(), 8, 0, 3)->setAlignment(Qt::AlignCenter);
    AddLabel(kItemArea, QString(), 9, 0, 3)->setAlignment(Qt::AlignCenter);
    AddButton(IDOK, QStringLiteral("OK"), 10, 1);
    AddButton(IDCANCEL, QStringLiteral("Cancel"), 10, 2);

    // The shown point stays where it is while a size changes, so no field is written anew: a field
    // rewritten under the typing cursor would take the next key after its reformatted text.
    for (const UINT item : {kItemPositionX, kItemPositionY, kItemSizeX, kItemSizeY})
        connect(static_cast<QLineEdit*>(Item(item)), &QLineEdit::textEdited, this,
                [this] { Guarded([this] { TakeOverFields(); }); });
}

int CDlgEditROI::DoModal(HWND owner) {
    if (QWidget* window = owner ? platform::WidgetOf<QWidget>(owner) : nullptr)
        CentreOn(window);
    const SPoint upperLeft = UpperLeftOf({m_values.positionX, m_values.positionY});
    platform::DialogRecord shown{
        {kItemName, m_values.name.Str()},
        {kItemColour, std::to_wstring(m_values.colour)},
        {kItemPositionX, dialog_values::Format(upperLeft.x, kDecimals)},
        {kItemPositionY, dialog_values::Format(upperLeft.y, kDecimals)},
        {kItemSizeX, dialog_values::Format(m_values.sizeX, kDecimals)},
        {kItemSizeY, dialog_values::Format(m_values.sizeY, kDecimals)},
        {kItemPerimeter, PerimeterText()},
        {kItemArea, AreaText()},
    };
    const SValues opened = m_values;
    const int result = RunDialog(*this, kId, shown);
    if (result != IDOK)
        m_values = opened;
    return result;
}

void CDlgEditROI::OnInitDialog() {
    m_colour = m_values.colour;
    {
        const QSignalBlocker quiet(m_reference);
        m_reference->setCurrentIndex(kUpperLeft);
    }
    m_shown = kUpperLeft;
    ShowReferencePoint();
    const bool hasArea = HasArea();
    for (const UINT id : {kItemSizeY, kItemPositionY, kItemPerimeter, kItemArea})
        Item(id)->setEnabled(hasArea);
    SetItemText(kItemPerimeter, QString::fromStdWString(PerimeterText()));
    SetItemText(kItemArea, QString::fromStdWString(AreaText()));
}

std::wstring CDlgEditROI::PerimeterText() const {
    return HasArea() ? L"Perimeter  p= " + dialog_values::Format(m_values.perimeter, 3) + L" \u00b5m" : L"";
}

std::wstring CDlgEditROI::AreaText() const {
    return HasArea() ? L"Area  A= " + m_values.area.Format(CQuantity::kModeAuto, 0, 5, 2).Str() : L"";
}

CDlgEditROI::SPoint CDlgEditROI::UpperLeftOf(const SPoint& centre) const {
    return {centre.x + m_values.sizeX * 0.5, centre.y - m_values.sizeY * 0.5};
}

CDlgEditROI::SPoint CDlgEditROI::CentreOf(const SPoint& upperLeft) const {
    return {upperLeft.x - m_values.sizeX * 0.5, upperLeft.y + m_values.sizeY * 0.5};
}

void CDlgEditROI::TakeOverFields() {
    const platform::DialogRecord fields = ReadDialogItems(*this);
    const auto read = [&fields](UINT id, double& value) {
        value = dialog_values::ReadDouble(fields, id).value_or(value);
    };
    if (const auto name = fields.find(kItemName); name != fields.end())
        m_values.name = CString(name->second.c_str());
    // The point shown before the sizes change stays where it is.
    const SPoint centre{m_values.positionX, m_values.positionY};
    SPoint shown = m_shown == kCentre ? centre : UpperLeftOf(centre);
    read(kItemPositionX, shown.x);
    read(kItemSizeX, m_values.sizeX);
    // Without area the height and the vertical position are not the operator's to change.
    if (HasArea()) {
        read(kItemPositionY, shown.y);
        read(kItemSizeY, m_values.sizeY);
    }
    const SPoint newCentre = m_shown == kCentre ? shown : CentreOf(shown);
    m_values.positionX = newCentre.x;
    m_values.positionY = newCentre.y;
}

void CDlgEditROI::ShowReferencePoint() {
    const SPoint centre{m_values.positionX, m_values.positionY};
    const SPoint shown = m_shown == kCentre ? centre : UpperLeftOf(centre);
    SetItemText(kItemName, QString::fromStdWString(m_values.name.Str()));
    SetItemText(kItemPositionX, Micrometres(shown.x));
    SetItemText(kItemPositionY, Micrometres(shown.y));
    SetItemText(kItemSizeX, Micrometres(m_values.sizeX));
    SetItemText(kItemSizeY, Micrometres(m_values.sizeY));
    ShowColour();
}

void CDlgEditROI::OnReferenceChanged() {
    // The fields are taken over under the point they were typed for, so that nothing typed is lost.
    TakeOverFields();
    m_shown = m_reference->currentIndex() == kCentre ? kCentre : kUpperLeft;
    ShowReferencePoint();
}

void CDlgEditROI::OnChangeColour() {
    COLORREF colour = m_colour;
    if (!platform::ChooseColour(colour, platform::HandleOf(this)))
        return;
    m_colour = colour;
    ShowColour();
}

void CDlgEditROI::ShowColour() {
    auto* swatch = static_cast<QLabel*>(Item(kItemColour));
    swatch->setText(QString::number(m_colour));
    const QColor colour(GetRValue(m_colour), GetGValue(m_colour), GetBValue(m_colour));
    QPalette palette = swatch->palette();
    palette.setColor(QPalette::Window, colour);
    palette.setColor(QPalette::WindowText, colour);
    swatch->setPalette(palette);
}

void CDlgEditROI::OnOK() {
    double number = 0.0;
    CString name;
    const bool hasArea = HasArea();
    if (!ExchangeText(kItemName, 0, name) || !ExchangeDouble(kItemPositionX, -kLargest, kLargest, number) ||
        !ExchangeDouble(kItemSizeX, -kLargest, kLargest, number) ||
        (hasArea && (!ExchangeDouble(kItemPositionY, -kLargest, kLargest, number) ||
                     !ExchangeDouble(kItemSizeY, -kLargest, kLargest, number))))
        return;
    // A colour confirmed through the record is taken as well.
    if (const auto colour = dialog_values::ReadInteger(ReadDialogItems(*this), kItemColour);
        colour && *colour >= 0)
        m_colour = COLORREF(*colour);
    TakeOverFields();
    m_values.colour = m_colour;
    done(IDOK);
}
