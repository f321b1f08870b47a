/*
 * Drives a status bar through the parameters of a host object and checks the texts and places of
 * its fields. The host's change manager tells the bar of each change: new values go into the
 * existing fields, while a new data status makes the fields anew from the values held at that
 * moment. The channels parameter says which channels take up width. Fields share the bar's width
 * in proportion to the width they want, and the first tests look at a single field without a bar.
 */
#include "Applications/core/App_StatusBarWnd.h"

#include "Applications/core/App_StatusBarEntryWnd.h"
#include "foundation/LSubjectOwner.h"
#include "imagemodel/NDDegreeOfFreedom.h"
#include "platform/testing/QtTestApp.h"
#include "platform/texts/PaintedTexts.h"

#include <QDir>
#include <gtest/gtest.h>

namespace {

using SValue = CApp_StatusBarWnd::SPositionalValue;
using SData = CApp_StatusBarWnd::SPositionalData;

SValue Value(double value, bool valid, const wchar_t* unit = L"") {
    SValue result;
    result.m_degreeOfFreedom = NDKind::X;
    result.m_value = value;
    CUnit parsed;
    // Without a unit text the default CUnit is kept and nothing is parsed.
    if (*unit)
        parsed.SetFromText(unit);
    result.m_quantity = CQuantity(value, parsed);
    result.m_valid = valid;
    return result;
}

class StatusBarEntryTest : public platform::testing::WidgetsTest {};

TEST_F(StatusBarEntryTest, AFieldShowsItsValueOrDotsInTheWidthOfItsWidestValue) {
    CApp_StatusBarEntryWnd channel(L"ch1: ", L"", false, RGB(255, 0, 0), nullptr);
    channel.SetValue(Value(42.4, true));
    // The value is rounded and right-aligned in five characters after the prefix, so the text has
    // the same length as the one with dots below.
    EXPECT_EQ(channel.GetText(), CString(L"ch1:    42"));
    const int validWidth = channel.GetWantedWidth();
    channel.SetValue(Value(42.4, false));
    EXPECT_EQ(channel.GetText(), CString(L"ch1:   ..."));
    EXPECT_EQ(channel.GetWantedWidth(), validWidth);
    channel.SetValue(Value(7, true));
    // The wanted width follows the widest value, not the present one, so a changing number does
    // not make the bar lay out again.
    EXPECT_EQ(channel.GetWantedWidth(), validWidth);

    CApp_StatusBarEntryWnd position(L"", L"", true, 0, nullptr);
    position.SetValue(Value(2e-6, true, L"m"));
    // A positional field takes its prefix from the degree of freedom of its value, not from the
    // constructor's text.
    const CString name = CNDDegreeOfFreedom::GetName(NDKind::X) + L"=";
    EXPECT_EQ(CString(position.GetText().Left(name.GetLength())), name);
    // Finding the letter is enough, so the field may choose a prefixed unit such as µm for 2e-6 m.
    EXPECT_NE(position.GetText().Find(L"m"), -1);
}

// Owns the three parameters the bar watches and keeps their ids, by which the bar tells them
// apart.
struct BarHost : CLSubjectOwner {
    BarHost() : CLSubjectOwner(true) {
        CLSubject& own = GetOwnSubject();
        status = own.AddParamTyped<uint32_t>(L"DataStatus", 0);
        data = own.AddParamTyped<SData>(L"DataAtMousePosition", {});
        channels = own.AddParamTyped<CLSubject>(L"Channels", CLSubject());
    }
    // The tests read the fields right after this call, so the bar must have been told by the time
    // it returns.
    template <typename T> void Set(uint32_t id, const T& value) {
        CLSubjectFullAccess access = GetFullAccess();
        access->SetValue(id, value);
    }
    uint32_t status, data, channels;
};

class StatusBarTest : public platform::testing::WidgetsTest {
protected:
    void SetUp() override {
        WidgetsTest::SetUp();
        m_parent = std::make_unique<QWidget>();
        m_parent->resize(300, 20);
        // The values are set before the bar is created, because it makes its first fields from
        // them: two channels and one position.
        m_host.Set(m_host.data, SData{{Value(10, true), Value(20, true)}, {Value(3, true)}});
        // The ids are given before the bar starts to observe, so that it can recognise the first
        // change it hears of.
        m_bar.SetParameterIds(m_host.status, m_host.data, m_host.channels);
        m_host.GetOwnChangeManager().AddObserver(&m_bar);
        ASSERT_TRUE(m_bar.Create(m_parent.get(), RECT{0, 0, 300, 20}, 1655));
    }
    void SetChannels(bool first, bool second) {
        CLSubject channels;
        channels.AddParamTyped<bool>(L"1", first);
        channels.AddParamTyped<bool>(L"2", second);
        m_host.Set(m_host.channels, channels);
    }
    CString ChannelText(size_t i) const { return m_bar.GetChannelFields().at(i)->GetText(); }

    // Declared last and so destroyed first, while parent and host still exist. The bar is a plain
    // member, which the parent widget must not delete as its child.
    BarHost m_host;
    std::unique_ptr<QWidget> m_parent;
    CApp_StatusBarWnd m_bar;
};

TEST_F(StatusBarTest, HiddenChannelsTakeNoWidthAndTheOthersShareItByTheirTexts) {
    ASSERT_EQ(m_bar.GetChannelFields().size(), 2u);
    ASSERT_EQ(m_bar.GetPositionalFields().size(), 1u);
    QDir().mkpath(APPLICATIONS_CORE_ARTIFACT_DIR);
    EXPECT_TRUE(m_parent->grab().save(QString(APPLICATIONS_CORE_ARTIFACT_DIR) + "/status-bar.png"));

    SetChannels(true, false);
    const CApp_StatusBarEntryWnd* position = m_bar.GetPositionalFields()[0];
    const CApp_StatusBarEntryWnd* first = m_bar.GetChannelFields()[0];
    const CApp_StatusBarEntryWnd* second = m_bar.GetChannelFields()[1];
    const int total = position->GetWantedWidth() + first->GetWantedWidth();
    // Integer division rounds down: wanted widths of 50 and 90 would give 107 and 192 of the 300
    // pixels, with one left over.
    EXPECT_EQ(position->geometry(), QRect(0, 0, position->GetWantedWidth() * 300 / total, 20));
    // QRect::right() is the last column inside the rectangle, hence the + 1.
    EXPECT_EQ(first->geometry().left(), position->geometry().right() + 1);
    EXPECT_EQ(first->geometry().width(), first->GetWantedWidth() * 300 / total);
    // A hidden channel keeps its field but gets an empty rectangle, and its wanted width is not
    // part of the total.
    EXPECT_TRUE(second->geometry().isEmpty());

    SetChannels(true, true);
    EXPECT_FALSE(second->geometry().isEmpty());
}

TEST_F(StatusBarTest, ValuesWithoutAStructureChangeFillOnlyTheFieldsThereAre) {
    // There are two channel fields, so the third value is dropped until the status changes.
    m_host.Set(m_host.data, SData{{Value(11, true), Value(21, true), Value(31, true)}, {Value(3, true)}});
    ASSERT_EQ(m_bar.GetChannelFields().size(), 2u);
    EXPECT_EQ(ChannelText(0), CString(L"ch1:    11"));
    EXPECT_EQ(ChannelText(1), CString(L"ch2:    21"));
    m_host.Set(m_host.data, SData{{Value(12, true)}, {}});
    EXPECT_EQ(ChannelText(0), CString(L"ch1:    12"));
    // With no value for the second channel its field keeps the text of the previous update.
    EXPECT_EQ(ChannelText(1), CString(L"ch2:    21"));

    // A new data status makes the fields anew from the values.
    m_host.Set(m_host.status, uint32_t(1));
    EXPECT_EQ(m_bar.GetChannelFields().size(), 1u);
    EXPECT_TRUE(m_bar.GetPositionalFields().empty());
}

TEST_F(StatusBarTest, FieldsLeftOutByANewStructureLeaveTheBarAndComeBackWithTheNewValues) {
    // A child of a hidden widget is not visible, so without this shownFields would count nothing.
    m_parent->show();
    // The entries have no meta-object of their own: only a cast tells them from the bar's window.
    const auto shownFields = [this] {
        int shown = 0;
        for (const QWidget* child : m_parent->findChildren<QWidget*>())
            shown += dynamic_cast<const CApp_StatusBarEntryWnd*>(child) && child->isVisible() ? 1 : 0;
        return shown;
    };
    const QRect secondPlace = m_bar.GetChannelFields().at(1)->geometry();
    const QRect positionPlace = m_bar.GetPositionalFields().at(0)->geometry();
    m_host.Set(m_host.data, SData{{Value(12, true)}, {}});
    // The data goes first, since the fields are made from whatever values are there when the
    // status changes. The status has to differ from the last one, as setting an equal value brings
    // no change.
    m_host.Set(m_host.status, uint32_t(1));
    ASSERT_EQ(m_bar.GetChannelFields().size(), 1u);
    // The fields left out must not remain visible as children of the bar.
    EXPECT_EQ(shownFields(), 1);

    m_host.Set(m_host.data, SData{{Value(13, true), Value(23, true)}, {Value(4, true)}});
    m_host.Set(m_host.status, uint32_t(2));
    ASSERT_EQ(m_bar.GetChannelFields().size(), 2u);
    ASSERT_EQ(m_bar.GetPositionalFields().size(), 1u);
    EXPECT_EQ(ChannelText(0), CString(L"ch1:    13"));
    EXPECT_EQ(ChannelText(1), CString(L"ch2:    23"));
    // Shown and laid out as when first made.
    EXPECT_EQ(shownFields(), 3);
    // The places match although the numbers differ, because the wanted widths do not depend on the
    // present value.
    EXPECT_EQ(m_bar.GetChannelFields()[1]->geometry(), secondPlace);
    EXPECT_EQ(m_bar.GetPositionalFields()[0]->geometry(), positionPlace);
}

// The first position with its unit widens its field, the bar sharing its width anew; each field's text,
// in a font in which the field's widest value fits, lies whole within it.
TEST_F(StatusBarTest, APositionInItsUnitTakesTheRoomItsTextNeedsAndEachTextFitsItsField) {
    m_parent->show();
    const CApp_StatusBarEntryWnd* position = m_bar.GetPositionalFields().at(0);
    // The value from SetUp has no unit, so this is the width before any unit has to fit.
    const int unitless = position->geometry().width();
    m_host.Set(m_host.data, SData{{Value(10, true), Value(20, true)}, {Value(187.67e-6, true, L"m")}});
    ASSERT_NE(position->GetText().Find(L"m"), -1);
    // No new status is set: a change of values alone is enough to share out the width again.
    EXPECT_GT(position->geometry().width(), unitless);
    for (const auto* fields : {&m_bar.GetPositionalFields(), &m_bar.GetChannelFields()})
        for (CApp_StatusBarEntryWnd* field : *fields) {
            SCOPED_TRACE(QString::fromWCharArray(field->GetText().GetString()).toStdString());
            // Grabbing makes the field paint, which records its texts in the property read next.
            field->grab();
            const QVariantList painted = field->property(platform::kPaintedTextsProperty).toList();
            ASSERT_EQ(painted.size(), 1);
            // Each record is itself a list with the rectangle at index 1. A missing one would come
            // out as an empty QRect, which the next check catches.
            const QRect place = painted.front().toList().value(1).toRect();
            EXPECT_FALSE(place.isEmpty());
            EXPECT_TRUE(field->rect().contains(place));
        }
}

TEST_F(StatusBarTest, AChangeOfTheValidFlagsAloneRefreshesNoField) {
    // The numbers equal those from SetUp. A refresh would replace them with dots, so the unchanged
    // text shows that none took place.
    m_host.Set(m_host.data, SData{{Value(10, false), Value(20, false)}, {Value(3, false)}});
    // Equal values: the parameter kept its first values, and so do the fields.
    EXPECT_EQ(ChannelText(0), CString(L"ch1:    10"));
}

} // namespace
