/*
 * Checks the AOTFList branch that CVirtualAOTFList builds into the server node tree, and the
 * traffic through it in both directions. TestAotfModel passes calls on to a CAotf over a test
 * driver and notes the writes, and TestHardware offers these models to Build. A change published
 * by the device must reach one node, and a client's write to a node must reach the device once
 * without coming back as a new change. The device holds intensities in steps and the nodes in
 * percent, 255 steps being 100, so 51 stands for 20 and 102 for 40.
 */
#include "automation/VirtualAOTFList.h"

#include "automation/ModelServerNodes.h"
#include "devices/logical/Aotf.h"
#include "devices/logical/LightPathMessages.h"
#include "devices/logical/tests/LightPathFixture.h"
#include "devices/logical/tests/TestLightPath.h"
#include "platform/com/Bstr.h"
#include "platform/gui_queue/GuiQueue.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// The AOTF model as it works in real mode: every call goes to the AOTF; writes are recorded.
class TestAotfModel : public CAotfModelFace {
public:
    explicit TestAotfModel(CAotf& aotf) : m_aotf(aotf) {}

    LONG GetAotfType() override { return m_aotf.GetAotfType(); }
    LONG GetLaserLineCount() override { return m_aotf.GetLaserLineCount(); }
    LONG GetLaserLineWavelength(LONG line) override { return m_aotf.GetLaserLineWavelength(line); }
    LONG GetLaserLineIntensity(LONG line, LONG valueSet) override {
        return m_aotf.GetLaserLineIntensity(line, valueSet);
    }
    LONG GetLaserLineLowIntensity(LONG line) override { return m_aotf.GetLaserLineLowValue(line); }
    void SetLaserLineIntensity(LONG line, LONG value, bool publish, LONG valueSet) override {
        writes.push_back("Intensity " + std::to_string(line) + " " + std::to_string(value) + " " +
                         std::to_string(publish) + " " + std::to_string(valueSet));
        m_aotf.SetLaserLineIntensity(line, value, publish, valueSet);
    }
    void SetLaserLineLowIntensity(LONG line, LONG value, bool publish) override {
        // A low intensity belongs to the line as a whole, so this entry has no value set: "Low 1
        // 102 1" ends with the publish flag.
        writes.push_back("Low " + std::to_string(line) + " " + std::to_string(value) + " " +
                         std::to_string(publish));
        m_aotf.SetLowIntensity(line, value, publish);
    }
    double DevToPhysicalIntensity(LONG value) override { return m_aotf.DevToPhysicalIntensity(value); }
    LONG PhysicalToDevIntensity(double value) override { return m_aotf.PhysicalToDevIntensity(value); }
    double GetIntensityMin() override { return m_aotf.GetIntensityMin(); }
    double GetIntensityMax() override { return m_aotf.GetIntensityMax(); }
    CString GetIntensityUnit() override { return L"%"; }
    CString GetWavelengthUnit() override {
        CString unit;
        m_aotf.GetWavelengthUnit(unit);
        return unit;
    }

    std::vector<std::string> writes;

private:
    CAotf& m_aotf;
};

// Stands in for the hardware's set of AOTF models. The list of types leaves out type 0 and the
// beam splitter, while the search by type does not filter and returns the first match, so each
// model in a test needs a type of its own. The models stay owned here; callers get plain pointers.
class TestHardware : public CAotfModelsFace {
public:
    void GetAotfTypes(std::vector<LONG>& types) override {
        types.clear();
        for (const auto& model : models)
            if (model->GetAotfType() != 0 && model->GetAotfType() != CAotf::kKindBeamSplitter)
                types.push_back(model->GetAotfType());
    }
    CAotfModelFace* FindAotfModel(LONG type) override {
        for (const auto& model : models)
            if (model->GetAotfType() == type)
                return model.get();
        return nullptr;
    }

    std::vector<std::unique_ptr<TestAotfModel>> models;
};

CServerNodeRef Child(const CServerNodeRef& node, const wchar_t* name, size_t occurrence = 0) {
    // The name is compared first, so occurrence counts down only on children of that name: 2 with
    // "LaserLine" gives the third laser line, whatever other children lie between. With too few
    // matches the result is null, which must not be passed on as a node.
    for (const CServerNodeRef& child : node->GetChildren())
        if (child->GetName() == CString(name) && occurrence-- == 0)
            return child;
    return nullptr;
}

// Keeps the order of the children, so a position in the result is the line or value set number
// that the tests index by.
std::vector<CServerNodeRef> Children(const CServerNodeRef& node, const wchar_t* name) {
    std::vector<CServerNodeRef> found;
    for (const CServerNodeRef& child : node->GetChildren())
        if (child->GetName() == CString(name))
            found.push_back(child);
    return found;
}

std::wstring Text(const CServerNodeRef& node) {
    // Reads the string member without looking at the variant's type, so it is for nodes that hold
    // a string.
    return platform::BstrToWide(node->GetValue().bstrVal);
}

class VirtualAOTFListTest : public LightPathFixture {
protected:
    void SetUp() override {
        LightPathFixture::SetUp();
        platform::GuiQueue::SetMain(queue);
        aotf->Initialize();
        // The fixture's own AOTF becomes models[0] and so the first "AOTF" branch, which Values()
        // and the write test rely on.
        Model(*aotf);
        nodes = new CModelServerNodes;
    }
    void TearDown() override {
        // The list was built into the tree of these nodes, so it goes first. The nodes object is
        // reference counted and is given back with Release, not deleted.
        list.reset();
        nodes->Release();
        platform::GuiQueue::SetMain(nullptr);
        LightPathFixture::TearDown();
    }

    // Another initialised AOTF of that kind, with its model.
    void AddAotf(LONG kind) {
        auto* driver = Add<CTestAotfDriver>(plain);
        driver->m_kind = kind;
        auto* added = Add<CAotf>(plain);
        added->SetPhysicalDevice(driver);
        added->Initialize();
        Model(*added);
    }
    void Model(CAotf& device) { hardware.models.push_back(std::make_unique<TestAotfModel>(device)); }
    CServerNodeRef Build() {
        // Build reads the devices as they are at this moment, so models and driver values that
        // should appear in the new branch have to be set up before the call.
        list = std::make_unique<CVirtualAOTFList>();
        list->Build(nodes->GetRoot().Get(), hardware);
        return Child(nodes->GetRoot(), L"AOTFList");
    }
    // The "LaserLineValue" of that line and value set of the first AOTF.
    CServerNodeRef Values(const CServerNodeRef& aotfList, size_t line, size_t valueSet) {
        // Reads from the inside out: the first AOTF, then the line, then the value set, both
        // counted from zero.
        return Child(Child(Child(aotfList, L"AOTF"), L"LaserLine", line), L"LaserLineValue", valueSet);
    }
    // Taking the changes also empties the registry's record, so each call returns only what has
    // changed since the previous one.
    CServerNodeList ValueChanges() {
        CServerNodeList changed;
        nodes->GetRegistry().TakeValueChanges(changed);
        return changed;
    }

    const std::shared_ptr<platform::GuiQueue> queue = std::make_shared<platform::GuiQueue>();
    TestHardware hardware;
    CModelServerNodes* nodes = nullptr;
    std::unique_ptr<CVirtualAOTFList> list;
};

TEST_F(VirtualAOTFListTest, EveryAotfButTheBeamSplitterHasItsBranch) {
    for (LONG kind : {60, 80, 35})
        AddAotf(kind);
    aotfDriver->m_intensities[{2, 1}] = 51;
    aotfDriver->m_low[2] = 255;
    const CServerNodeRef aotfList = Build();
    ASSERT_TRUE(aotfList);
    EXPECT_EQ(aotfList->GetType(), 0xA480);
    EXPECT_EQ(aotfList->GetAccess(), eServerNodeConst);

    const std::vector<CServerNodeRef> aotfs = Children(aotfList, L"AOTF");
    // Four models exist, the fixture's and the three added ones, but the beam splitter gets no
    // branch.
    ASSERT_EQ(aotfs.size(), 3u);
    EXPECT_EQ(Text(Child(aotfs[0], L"AOTFType")), L"Visible");
    EXPECT_EQ(Text(Child(aotfs[1], L"AOTFType")), L"eChaserUV");
    EXPECT_EQ(Text(Child(aotfs[2], L"AOTFType")), L"unknown");

    const CServerNodeRef visible = aotfs[0];
    EXPECT_EQ(Child(visible, L"IntensityMin")->GetValue().dblVal, 0.0);
    EXPECT_EQ(Child(visible, L"IntensityMax")->GetValue().dblVal, 100.0);
    EXPECT_EQ(Text(Child(visible, L"IntensityUnit")), L"%");
    EXPECT_EQ(Text(Child(visible, L"WaveLengthUnit")), L"nm");
    for (const wchar_t* name :
         {L"AOTFType", L"IntensityMin", L"IntensityMax", L"IntensityUnit", L"WaveLengthUnit"})
        EXPECT_EQ(Child(visible, name)->GetAccess(), eServerNodeUIReadOnly) << name;

    const std::vector<CServerNodeRef> lines = Children(visible, L"LaserLine");
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(Child(lines[3], L"WaveLength")->GetValue().lVal, 633);
    const std::vector<CServerNodeRef> values = Children(lines[2], L"LaserLineValue");
    ASSERT_EQ(values.size(), 4u);
    // Only value set 1 shows 20.0 (51 of 255 steps), the others stay at 0. The low value is kept
    // per line, so all four value sets start with the same 100.0.
    for (LONG valueSet = 0; valueSet < 4; ++valueSet) {
        const CServerNodeRef set = values[size_t(valueSet)];
        EXPECT_EQ(Child(set, L"MuxIndex")->GetValue().lVal, valueSet);
        EXPECT_EQ(Child(set, L"MuxIndex")->GetAccess(), eServerNodeUIReadOnly);
        EXPECT_EQ(Child(set, L"Intensity")->GetValue().dblVal, valueSet == 1 ? 20.0 : 0.0);
        EXPECT_EQ(Child(set, L"Intensity")->GetAccess(), eServerNodeUIReadWrite);
        EXPECT_EQ(Child(set, L"LowIntensity")->GetValue().dblVal, 100.0);
        EXPECT_EQ(Child(set, L"LowIntensity")->GetType(), 0xA480);
    }
}

TEST_F(VirtualAOTFListTest, APublishedChangeUpdatesOnlyItsValueSetsNode) {
    const CServerNodeRef aotfList = Build();
    // Watches all 32 value nodes, 4 lines by 4 value sets by 2 kinds, so that a change landing on
    // a wrong node is noticed as well.
    std::vector<CServerNodeRef> watched;
    for (size_t line = 0; line < 4; ++line)
        for (size_t valueSet = 0; valueSet < 4; ++valueSet)
            for (const wchar_t* name : {L"Intensity", L"LowIntensity"}) {
                watched.push_back(Child(Values(aotfList, line, valueSet), name));
                watched.back()->SetRegistered();
            }
    const CServerNodeRef intensity = Child(Values(aotfList, 1, 2), L"Intensity");
    const CServerNodeRef low = Child(Values(aotfList, 1, 0), L"LowIntensity");

    aotf->SetLaserLineIntensity(1, 51, true, 2);
    CServerNodeList changed = ValueChanges();
    ASSERT_EQ(changed.size(), 1u);
    EXPECT_EQ(changed[0].Get(), intensity.Get());
    EXPECT_EQ(intensity->GetValue().dblVal, 20.0);

    // All four value sets of the line have a LowIntensity node, but a published low value goes to
    // the one of value set 0 only. The loop below finds the other three still at 0.0.
    aotf->SetLowIntensity(1, 102, true);
    changed = ValueChanges();
    ASSERT_EQ(changed.size(), 1u);
    EXPECT_EQ(changed[0].Get(), low.Get());
    EXPECT_EQ(low->GetValue().dblVal, 40.0);
    for (const CServerNodeRef& node : watched) {
        if (node.Get() != intensity.Get() && node.Get() != low.Get()) {
            EXPECT_EQ(node->GetValue().dblVal, 0.0) << node->GetID();
        }
    }

    // Another kind's change is not this AOTF's.
    CLPublisher::PublishNew(new TM_HW_Aotf(20, 1, 2, 255, false));
    EXPECT_TRUE(ValueChanges().empty());
}

TEST_F(VirtualAOTFListTest, AClientsIntensityGoesToTheModelOnceAndItsEchoRecordsNothing) {
    const CServerNodeRef aotfList = Build();
    const CServerNodeRef values = Values(aotfList, 1, 3);
    const CServerNodeRef intensity = Child(values, L"Intensity");
    const CServerNodeRef low = Child(values, L"LowIntensity");
    // Only registered nodes appear in ValueChanges(). The low node of value set 0 is left
    // unregistered here, which matters for the last checks of this test.
    intensity->SetRegistered();
    low->SetRegistered();
    TestAotfModel& model = *hardware.models[0];

    // Takes the way of a client's change, by node ID through ChangeNodes, instead of setting the
    // node's value directly.
    const auto write = [&](const CServerNodeRef& node, const COleVariant& value) {
        const UDT_SERVERNODE_CHANGE change[] = {{node->GetID(), value}};
        nodes->ChangeNodes(change);
    };
    write(intensity, COleVariant(20.0));
    // 20 percent of 255 steps is 51. The write asks the device to publish, and the message that
    // comes back carries the value the node already holds, so no change is recorded.
    EXPECT_EQ(model.writes, (std::vector<std::string>{"Intensity 1 51 1 3"}));
    EXPECT_EQ(aotf->GetLaserLineIntensity(1, 3), 51);
    EXPECT_TRUE(ValueChanges().empty());

    // The same value again, a value of another type and a read-only node reach no model.
    write(intensity, COleVariant(20.0));
    // 30 differs from the stored 20.0, so it is the integer type that keeps this write from the
    // model: the node holds a double.
    write(intensity, COleVariant(LONG(30)));
    write(Child(values, L"MuxIndex"), COleVariant(LONG(0)));
    EXPECT_EQ(model.writes.size(), 1u);

    write(low, COleVariant(40.0));
    EXPECT_EQ(model.writes.back(), "Low 1 102 1");
    EXPECT_EQ(aotf->GetLaserLineLowValue(1), 102);
    // The low value comes back on value set 0, whose node it updates.
    EXPECT_EQ(ValueChanges().size(), 0u);
    // The client wrote to the node of value set 3, but the device's answer updates this one. Since
    // it is not registered, its new value leaves no entry in the changes.
    EXPECT_EQ(Child(Values(aotfList, 1, 0), L"LowIntensity")->GetValue().dblVal, 40.0);
}

} // namespace
