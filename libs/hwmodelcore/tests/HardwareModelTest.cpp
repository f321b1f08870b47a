/*
 * Checks how the hardware model turns a selection into a unit tree, from a written configuration
 * file or from XML given as the selection itself. Most tests write a configuration, fetch a tree
 * through Get or Selected and look at names, types and parents; the Tree destroys its units at the
 * end of its scope. Failures are compared as "class, code, text" strings. The later tests call the
 * model's parameter and description builders on parsed nodes, and the last one replaces the model.
 */
#include "libs/hwmodelcore/HardwareModel.h"
#include "libs/hwmodelcore/XmlReader.h"
#include "libs/hwmodelcore/tests/ModelFixture.h"

#include <gtest/gtest.h>

namespace trevik::testing {
namespace {

// The units lie at three places on purpose: two at the top, two inside "stand", and one in a
// nested configurations element, which shows that such an element does not hide its units from a
// selection.
constexpr const char* kConfiguration = R"(<configurations>
  <unit name="other" id="MICROSCOPE" driver="prativdriver"/>
  <unit name="stand" id="MICROSCOPE" driver="prativdriver">
    <unit name="first" id="MICROSCOPE-DIC-TURRET" driver="prativdriver"/>
    <unit name="second" id="#1014" driver="prativdriver"/>
  </unit>
  <configurations><unit name="later" id="4096" driver="prativdriver"/></configurations>
</configurations>)";

class HardwareModelTest : public ModelFixture {
protected:
    // The Tree takes over the unit, so callers must not destroy it themselves. A selection without
    // a match gives an empty Tree, for which the deleter does not run.
    Tree Get(const char* selection) { return Tree(Model().getUnit(selection)); }
    // The name of the unit a selection gives, "null" for none.
    std::string Selected(const char* selection) {
        // The tree lives until the return, after the name has been copied into the result string.
        Tree unit = Get(selection);
        return unit ? unit->name() : "null";
    }
};

TEST_F(HardwareModelTest, SelectionsPickUnitElementsByNameAndSiblingIndex) {
    WriteConfiguration(kConfiguration);
    // Names and "#" indexes can be mixed, indexes count from 0, and doubled or leading slashes do
    // not matter. An empty or null selection takes the first unit. "stand/#2" passes the two units
    // inside "stand" and goes on counting to "later"; a "#" without a number matches nothing.
    const std::pair<const char*, const char*> cases[] = {
        {"stand/#1", "second"},
        {"stand/first", "first"},
        {"", "other"},
        {nullptr, "other"},
        {"#1", "stand"},
        {"#2", "later"},
        {"//stand//#0", "first"},
        {"stand/#2", "later"},
        {"missing", "null"},
        {"#", "null"},
    };
    for (const auto& [selection, selected] : cases)
        EXPECT_EQ(Selected(selection), selected) << (selection ? selection : "(null)");
}

TEST_F(HardwareModelTest, ChildElementsAreBuiltBelowTheSelectedUnit) {
    WriteConfiguration(kConfiguration);
    Tree stand = Get("stand");
    ASSERT_TRUE(stand);
    // The selected unit becomes the top of its own tree, whatever encloses it in the file.
    EXPECT_EQ(stand->parent(), nullptr);
    EXPECT_TRUE(stand->type()->isA(4096));
    EXPECT_EQ(ChildNames(*stand), (std::vector<std::string>{"first", "second"}));
    solvik::Unit* second = stand->children()->at(1);
    EXPECT_EQ(second->parent(), stand.get());
    // An id with "#" is read as hexadecimal: #1014 is 4116. The plain "4096" of the configuration
    // is decimal.
    EXPECT_TRUE(second->type()->isA(4116));
    // The table hands out an untyped pointer, so the id alone justifies the cast: 16 stands for
    // the driver information.
    auto* info = static_cast<solvik::DriverInfo*>(second->interfaces()->get(16));
    ASSERT_NE(info, nullptr);
    EXPECT_STREQ(info->name(), "prativdriver");
}

TEST_F(HardwareModelTest, AMissingOrBrokenConfigurationGivesNoUnit) {
    // Nothing has been written at this point, and the missing file gives no unit instead of an
    // exception.
    EXPECT_EQ(Selected("stand"), "null");
    // After a syntax error, what the selection collected up to it is built.
    WriteConfiguration(R"(<configurations><unit name="s" id="MICROSCOPE" driver="prativdriver">
        <unit name="d" id="MICROSCOPE-DIC-TURRET" driver="prativdriver"/><unit x='1'/>)");
    // The single-quoted attribute is the syntax error. At that point "s" is still open, yet it is
    // built together with its finished child "d".
    Tree stand = Get("s");
    ASSERT_TRUE(stand);
    EXPECT_EQ(ChildNames(*stand), std::vector<std::string>{"d"});
}

TEST_F(HardwareModelTest, ASelectionStartingWithABracketIsTheDocument) {
    // No configuration file exists in this test, so the unit can come from the selection text
    // alone. The element name counts too: the same attributes on a "stand" element give nothing.
    EXPECT_EQ(Selected(R"(<unit name="x" id="MICROSCOPE" driver="prativdriver"/>)"), "x");
    EXPECT_EQ(Selected(R"(<stand name="x" id="MICROSCOPE" driver="prativdriver"/>)"), "null");
    // Without a driver only folders are built; the rest goes with its subtree.
    EXPECT_EQ(
        Selected(
            R"(<unit name="x" id="MICROSCOPE"><unit name="y" driver="prativdriver" id="MICROSCOPE"/></unit>)"),
        "null");
    // The folder itself needs no driver, but the rule holds again for its children: "s" stays and
    // the driverless "n" is dropped.
    Tree folder = Get(R"(<unit name="f" id="FOLDER"><unit name="s" id="MICROSCOPE" driver="prativdriver"/>
        <unit name="n" id="MICROSCOPE"/></unit>)");
    ASSERT_TRUE(folder);
    // The two 16s are unrelated: the first is the folder's type id, the second the interface id of
    // the driver information, which a unit made without a driver lacks.
    EXPECT_EQ(folder->type()->id(), 16);
    EXPECT_FALSE(folder->interfaces()->has(16));
    EXPECT_EQ(ChildNames(*folder), std::vector<std::string>{"s"});
}

TEST_F(HardwareModelTest, ADriverThatMakesTwoUnitsGivesTheFirstAtTheTopAndBothBelowAParent) {
    // The twin parameter makes the driver build a second unit, "b", beside the "a" it was asked
    // for.
    const char* twins =
        R"(<unit name="a" id="MICROSCOPE" driver="prativdriver"><parameters><twin name="b"/></parameters></unit>)";
    Tree top = Get(twins);
    ASSERT_TRUE(top);
    EXPECT_STREQ(top->name(), "a");
    EXPECT_EQ(top->parent(), nullptr);

    Tree folder = Get((std::string(R"(<unit name="f" id="FOLDER">)") + twins + "</unit>").c_str());
    ASSERT_TRUE(folder);
    EXPECT_EQ(ChildNames(*folder), (std::vector<std::string>{"a", "b"}));
    // The extra unit must hang below the folder like the first, or destroying the folder would
    // miss it.
    EXPECT_EQ(folder->children()->at(1)->parent(), folder.get());
}

TEST_F(HardwareModelTest, FailedBuildsReleaseWhatWasBuilt) {
    // "s" is already built when loading the driver of "x" fails, so the exception leaves a
    // half-built folder behind it.
    WriteConfiguration(R"(<unit name="f" id="FOLDER">
        <unit name="s" id="MICROSCOPE" driver="prativdriver"/><unit name="x" driver="missing"/></unit>)");
    EXPECT_EQ(CoreErrorOf([&] { Get("f"); }), "0, 2, loading driver missing failed");
    // Here the folder's child fails in the core itself, by its name "throw", with no driver
    // involved.
    EXPECT_EQ(
        CoreErrorOf([&] { Get(R"(<unit name="f" id="FOLDER"><unit name="throw" id="FOLDER"/></unit>)"); }),
        "1, 100, eat this");
    // Thrown by the driver, across the library boundary.
    EXPECT_EQ(
        CoreErrorOf([&] {
            Get(R"(<unit name="f" id="FOLDER"><unit name="throw" id="MICROSCOPE" driver="prativdriver"/></unit>)");
        }),
        "1, 100, eat this");
    // A driver name that contains a path ends in the same loading error as a driver that does not
    // exist.
    EXPECT_EQ(CoreErrorOf([&] { Get(R"(<unit name="x" driver="../prativdriver"/>)"); }),
              "0, 2, loading driver ../prativdriver failed");
}

TEST_F(HardwareModelTest, ParametersComeInTheirOrder) {
    XmlTreeBuilder builder;
    XmlParser parser;
    parser.setHandler(&builder);
    XmlStringSource source(R"(<unit driver="x" detect="*" demo="3"><parameters><z a="1"/>
        <unit name="p" id="MICROSCOPE" driver="prativdriver"/><b/><b k="2"/></parameters></unit>)");
    parser.parse(&source);
    // The cast reaches parametersOf, which the public model interface does not offer.
    auto& model = static_cast<HardwareModelImpl&>(Model());
    Ref<ParameterListImpl> parameters = model.parametersOf(*builder.root().get());
    std::vector<std::string> seen;
    for (int32_t i = 0; i < parameters->count(); ++i) {
        solvik::GenericValue* value = parameters->at(i);
        std::string line = std::to_string(value->key()) + " ";
        switch (value->kind()) {
        case solvik::kValueInt:
            line += std::to_string(value->asInt());
            break;
        case solvik::kValueString:
            line += value->asString();
            break;
        case solvik::kValueUnit:
            line += std::string("unit ") + value->asUnit()->name();
            break;
        case solvik::kValueXmlNode:
            line += static_cast<XmlNodeImpl*>(value->asXmlNode())->toString();
            break;
        }
        seen.push_back(line);
    }
    // The attributes come first: detect "*" becomes -1 under key 2, demo becomes 3 under key 1,
    // and the model folder follows under key 3. The parameter elements have key -1 and are ordered
    // by element name, not by place: z, unit, b, b in the text comes out as b, b, unit, z.
    EXPECT_EQ(seen, (std::vector<std::string>{"2 -1", "1 3", "3 " + (Root() / "model").string(), "-1 <b/>",
                                              "-1 <b k=\"2\"/>", "-1 unit p", "-1 <z a=\"1\"/>"}));

    XmlStringSource plain(R"(<unit driver="x"/>)");
    XmlTreeBuilder other;
    parser.setHandler(&other);
    parser.parse(&plain);
    // Clearing the directory removes its entry as well, so without detect and demo a single
    // integer 0 is left.
    theHardwareModelEx(nullptr);
    Ref<ParameterListImpl> defaults = model.parametersOf(*other.root().get());
    ASSERT_EQ(defaults->count(), 1);
    EXPECT_EQ(defaults->at(0)->asInt(), 0);
}

TEST_F(HardwareModelTest, DescriptionsHoldTheDriverlessSubUnits) {
    XmlTreeBuilder builder;
    XmlParser parser;
    parser.setHandler(&builder);
    XmlStringSource source(R"(<unit name="s" id="MICROSCOPE-ZDRIVE" driver="x"><unit name="a"/>
        <unit id="#1014"/><unit driver="y" name="d"/><unit/></unit>)");
    parser.parse(&source);
    Ref<UnitDescriptionImpl> description = Describe(*builder.root().get());
    ASSERT_TRUE(description);
    EXPECT_STREQ(description->name(), "s");
    EXPECT_EQ(description->type()->id(), 4101);
    // Of the four sub-units two count: "d" is left out because it has a driver, and the last one
    // because it has neither name nor id.
    ASSERT_EQ(description->childCount(), 2);
    EXPECT_STREQ(description->childAt(0)->name(), "a");
    EXPECT_EQ(description->childAt(0)->type(), nullptr);
    EXPECT_EQ(description->childAt(1)->name(), nullptr);
    EXPECT_EQ(description->childAt(1)->type()->id(), 4116);
    EXPECT_EQ(description->childAt(2), nullptr);
    solvik::Exception* error = description->setError(1, 3, "refused");
    EXPECT_EQ(error->code(), 3);
}

TEST_F(HardwareModelTest, ReleasingTheModelMakesTheNextOneNew) {
    auto* old = static_cast<HardwareModelImpl*>(theHardwareModel());
    EXPECT_EQ(old, &Model());
    // Giving a directory to an existing model changes the directory and keeps the model.
    EXPECT_EQ(theHardwareModelEx("elsewhere"), old);
    EXPECT_EQ(HardwareModelDirectory(), "elsewhere");
    EXPECT_EQ(ConfigurationPath(), "elsewhere/solvikconfig.xml");
    Model().release();
    // The old pointer is not used after the release. That the model is new is judged by its
    // missing builder, since an address could be handed out again.
    auto* fresh = static_cast<HardwareModelImpl*>(theHardwareModel());
    // The fixture releases whichever model is current.
    EXPECT_EQ(fresh->builderFor(4101), nullptr);
    EXPECT_STREQ(fresh->version(), "1.1.1.102");
    EXPECT_EQ(CoreErrorOf([] { throwCoreException(2, 5, "driver text"); }), "2, 5, driver text");
}

} // namespace
} // namespace trevik::testing
