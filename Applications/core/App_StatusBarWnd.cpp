/*
 * Shows the values of an observed subject in a row of child fields, reading the data afresh at a
 * change. CreateFields settles how many fields there are, ApplyVisibility flags the channels, and
 * Layout shares out the width. They must run in that order, since CreateFields sets the flags back
 * to visible and Layout leaves out channels flagged hidden. ShowValues is the shorter path for new
 * values in the same fields. The window is a Qt child that may be deleted with its parent, so its
 * destructor clears the owner's pointers.
 */
#include "Applications/core/App_StatusBarWnd.h"

#include "Applications/core/App_StatusBarEntryWnd.h"
#include "foundation/LChangeManager.h"
#include "foundation/LSubject.h"
#include "platform/dc/DC.h"
#include "workspace/core/ColorFactory.h"

#include <QPainter>
#include <QResizeEvent>

#include <algorithm>

// The bar's window: it lays its fields out on every resize and forgets its owner's pointer when Qt
// takes it down with its parent.
class CApp_StatusBarWnd::CBarWindow : public QWidget {
public:
    CBarWindow(CApp_StatusBarWnd& owner, QWidget* parent) : QWidget(parent), m_owner(owner) {}
    // The fields are children and die just after this body, in the QWidget destructor, so the
    // owner's lists must not keep them.
    ~CBarWindow() override {
        m_owner.m_window = nullptr;
        for (auto* fields : {&m_owner.m_channelFields, &m_owner.m_positionalFields,
                             &m_owner.m_madeChannelFields, &m_owner.m_madePositionalFields})
            fields->clear();
    }

protected:
    void resizeEvent(QResizeEvent*) override { m_owner.Layout(); }
    void paintEvent(QPaintEvent*) override {
        CColorFactory colours;
        colours.Initialize();
        const COLORREF face = colours.GetButtonFaceColor();
        QPainter(this).fillRect(rect(), QColor(GetRValue(face), GetGValue(face), GetBValue(face)));
    }

private:
    CApp_StatusBarWnd& m_owner;
};

CApp_StatusBarWnd::CApp_StatusBarWnd() = default;

CApp_StatusBarWnd::~CApp_StatusBarWnd() {
    // The window refers back to this object and writes to it when it goes, so it must go first.
    DestroyWindow();
}

void CApp_StatusBarWnd::SetParameterIds(uint32_t structureId, uint32_t dataId, uint32_t visibilityId) {
    m_structureId = structureId;
    m_dataId = dataId;
    m_visibilityId = visibilityId;
    // An id of 0 stands for no parameter: it is not observed here, and OnUpdate never takes it as
    // changed.
    for (uint32_t id : {structureId, dataId, visibilityId})
        if (id != 0)
            AddObservedID(id);
}

bool CApp_StatusBarWnd::Create(QWidget* parent, const RECT& rect, UINT controlId) {
    if (m_window)
        return false;
    m_window = new CBarWindow(*this, parent);
    m_window->setObjectName(QString::number(controlId));
    m_window->setGeometry(ToQRect(rect));
    CreateFields();
    ApplyVisibility();
    // Qt holds back the resize event of a hidden window, so the first layout is asked for here.
    Layout();
    m_window->show();
    return true;
}

void CApp_StatusBarWnd::DestroyWindow() {
    // The window's destructor sets m_window to null, so a second call deletes null and does
    // nothing.
    delete m_window;
}

QWidget* CApp_StatusBarWnd::GetWindow() const {
    return m_window;
}

CApp_StatusBarWnd::SPositionalData CApp_StatusBarWnd::ReadData() const {
    SPositionalData data;
    if (CLChangeManager* manager = GetChangeManager(); manager && manager->GetSubject())
        manager->GetSubject()->GetValue(m_dataId, data);
    return data;
}

void CApp_StatusBarWnd::DestroyFields() {
    // The shown lists point to fields of the made lists, so deleting through the made lists
    // reaches each field once.
    for (auto* made : {&m_madeChannelFields, &m_madePositionalFields})
        for (CApp_StatusBarEntryWnd* field : *made)
            delete field;
    for (auto* fields :
         {&m_channelFields, &m_positionalFields, &m_madeChannelFields, &m_madePositionalFields})
        fields->clear();
}

// A run takes the count of fields from none to some and back: a field made once is shown again rather than
// made anew, which costs more than the rest of the update.
void CApp_StatusBarWnd::CreateFields() {
    if (!m_window) {
        DestroyFields();
        return;
    }
    m_data = ReadData();
    const auto reuse = [this](std::vector<CApp_StatusBarEntryWnd*>& shown,
                              std::vector<CApp_StatusBarEntryWnd*>& made,
                              const std::vector<SPositionalValue>& values, bool channels) {
        // Fields are made just for the shortfall: after 2 values and then none, 3 values show the
        // 2 old fields and make 1. A field keeps its place in the list, so its channel label stays
        // right.
        for (size_t i = made.size(); i < values.size(); ++i) {
            CString label;
            if (channels)
                label.Format(L"ch%d: ", int(i + 1));
            auto* field = new CApp_StatusBarEntryWnd(label, L"", !channels, RGB(255, 0, 0), m_window);
            field->setObjectName(QString::number(kFieldId));
            made.push_back(field);
        }
        shown.assign(made.begin(), made.begin() + ptrdiff_t(values.size()));
        for (size_t i = 0; i < made.size(); ++i) {
            if (i < values.size()) {
                made[i]->SetVisible(true);
                made[i]->SetValue(values[i]);
                made[i]->show();
            } else {
                made[i]->hide();
            }
        }
    };
    reuse(m_channelFields, m_madeChannelFields, m_data.m_channelValues, true);
    reuse(m_positionalFields, m_madePositionalFields, m_data.m_positionalValues, false);
}

void CApp_StatusBarWnd::ApplyVisibility() {
    CLSubject channels;
    CLChangeManager* manager = GetChangeManager();
    if (!manager || !manager->GetSubject() || !manager->GetSubject()->GetValue(m_visibilityId, channels))
        return;
    // Entry i of the selection belongs to channel field i by position, whatever its id. Fields
    // past the end of the selection keep their flag.
    for (int i = 0; i < channels.GetParamCount() && size_t(i) < m_channelFields.size(); ++i) {
        bool visible = true;
        channels.GetValue(channels.GetIdAt(i), visible);
        m_channelFields[size_t(i)]->SetVisible(visible);
    }
}

void CApp_StatusBarWnd::Layout() {
    if (!m_window)
        return;
    int total = 0;
    for (const CApp_StatusBarEntryWnd* field : m_channelFields)
        if (field->IsVisible())
            total += field->GetWantedWidth();
    for (const CApp_StatusBarEntryWnd* field : m_positionalFields)
        total += field->GetWantedWidth();
    const int width = m_window->width();
    const int height = m_window->height();
    int x = 0;
    const auto place = [&](CApp_StatusBarEntryWnd* field) {
        // Each field gets its share of the bar, rounded down: wanted widths of 50, 30 and 20 in a
        // bar of 250 become 125, 75 and 50. Rounding can leave a few pixels free at the right, and
        // a total of 0 gives empty fields instead of a division by zero.
        const int right = x + (total > 0 ? field->GetWantedWidth() * width / total : 0);
        const QRect target(x, 0, right - x, height);
        if (field->geometry() != target)
            field->setGeometry(target);
        field->show();
        field->update();
        x = right;
    };
    // The positional values come first, then the channels shown.
    for (CApp_StatusBarEntryWnd* field : m_positionalFields)
        place(field);
    for (CApp_StatusBarEntryWnd* field : m_channelFields) {
        if (field->IsVisible()) {
            place(field);
        } else {
            field->setGeometry(QRect());
            field->hide();
        }
    }
}

void CApp_StatusBarWnd::ShowValues() {
    m_data = ReadData();
    // A value of another kind than before (the first with a unit) asks for another width.
    bool resized = false;
    const auto show = [&resized](const std::vector<CApp_StatusBarEntryWnd*>& fields,
                                 const std::vector<SPositionalValue>& values) {
        // The data may hold more or fewer values than there are fields until the structure
        // changes, so the shorter count ends the loop.
        for (size_t i = 0; i < values.size() && i < fields.size(); ++i) {
            const int wanted = fields[i]->GetWantedWidth();
            fields[i]->SetValue(values[i]);
            // The wanted width takes digits as zeros, so a unitless 12 turning into 345 causes no
            // new layout.
            resized = resized || fields[i]->GetWantedWidth() != wanted;
        }
    };
    show(m_channelFields, m_data.m_channelValues);
    show(m_positionalFields, m_data.m_positionalValues);
    if (resized)
        Layout();
    // repaint draws at once, where update would wait for the event loop.
    for (auto* fields : {&m_channelFields, &m_positionalFields})
        for (CApp_StatusBarEntryWnd* field : *fields)
            field->repaint();
}

void CApp_StatusBarWnd::OnUpdate(const std::vector<uint32_t>& changedIds) {
    const auto changed = [&changedIds](uint32_t id) {
        return id != 0 && std::find(changedIds.begin(), changedIds.end(), id) != changedIds.end();
    };
    // Changes without a window need no record: Create reads the subject anew.
    if (!m_window)
        return;
    if (changed(m_dataId))
        ShowValues();
    if (changed(m_structureId)) {
        CreateFields();
        ApplyVisibility();
        Layout();
    }
    if (changed(m_visibilityId)) {
        ApplyVisibility();
        Layout();
    }
}
