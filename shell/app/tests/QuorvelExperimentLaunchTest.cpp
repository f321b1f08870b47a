// The real program on the simulated instrument: a series stopped part way, and an experiment saved as a
// container and opened again by a second launch, driven by name from this process as a macro drives it.

#include "shell/app/tests/ExperimentContainer.h"
#include "shell/app/tests/QuorvelAutomation.h"
#include "shell/app/tests/QuorvelProgram.h"

#include "imagemodel/NDImageDescription.h"
#include "imagemodel/NDLUTAttachment.h"
#include "imagemodel/NDTimeInfo.h"
#include "platform/com/Bstr.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <gtest/gtest.h>
#include <iostream>
#include <optional>
#include <sys/resource.h>

namespace {

using namespace quorvel_testing;

constexpr LONG kX = 1, kY = 2, kZ = 3, kTime = 4, kChannels = 5;
// The experiment container with one image file per plane.
constexpr const wchar_t* kContainerFormat = L"One file per plane";

COleVariant Text(const wchar_t* text) {
    return COleVariant(text);
}

// A saved file's text without the date and time lines of the container's info text: they tell when it
// was saved, so two saves a minute boundary apart differ there and nowhere else.
std::string SavedContent(const fs::path& file) {
    const std::string text = ReadText(file);
    if (file.extension() != ".txt")
        return text;
    std::string kept;
    for (size_t start = 0; start < text.size();) {
        const size_t end = std::min(text.find('\n', start), text.size() - 1) + 1;
        const std::string line = text.substr(start, end - start);
        if (line.rfind("Date:\t", 0) != 0 && line.rfind("Time:\t", 0) != 0)
            kept += line;
        start = end;
    }
    return kept;
}

// What a macro can read of an experiment's images: names, descriptions, layout and every plane.
struct SImageContent {
    std::wstring name;
    std::wstring description;
    SHORT bits = 0;
    std::vector<LONG> sizes;
    std::vector<std::vector<BYTE>> planes;
    bool operator==(const SImageContent&) const = default;
};

std::wstring StringProperty(IDispatch* object, const std::u16string& property) {
    const Outcome outcome = GetProperty(object, property);
    return outcome.result.vt == VT_BSTR ? std::wstring(platform::BstrToWide(outcome.result.bstrVal)) : L"";
}

std::vector<SImageContent> ActiveExperimentContent(IDispatch* root) {
    std::vector<SImageContent> content;
    const Object images = Object(GetProperty(root, u"ActiveExperiment"))[u"Images"];
    const LONG count = GetProperty(images.get(), u"Count").result.lVal;
    for (LONG item = 1; item <= count; ++item) {
        const Object image(GetProperty(images.get(), u"Item", {COleVariant(item)}));
        SImageContent& entry = content.emplace_back();
        entry.name = StringProperty(image.get(), u"Name");
        entry.description = StringProperty(image.get(), u"Description");
        entry.bits = GetProperty(image.get(), u"Resolution").result.iVal;
        LONG slices = 1;
        for (const LONG kind : {kX, kY, kZ, kTime, kChannels})
            if (Long(image.get(), u"ExistDimension", kind) != 0) {
                entry.sizes.push_back(Long(image.get(), u"GetDimensionSize", kind));
                if (kind == kZ || kind == kTime)
                    slices *= entry.sizes.back();
            } else {
                entry.sizes.push_back(0);
            }
        for (LONG channel = 1; channel <= entry.sizes.back(); ++channel)
            for (LONG slice = 1; slice <= slices; ++slice)
                entry.planes.push_back(Plane(image.get(), channel, slice));
    }
    return content;
}

// Every file below a folder, by path relative to the folder.
std::vector<fs::path> FolderFiles(const fs::path& folder) {
    std::vector<fs::path> files;
    for (const auto& entry : fs::recursive_directory_iterator(folder))
        files.push_back(fs::relative(entry.path(), folder));
    std::sort(files.begin(), files.end());
    return files;
}

// Files a replacing write left beside its target when it did not finish.
std::vector<fs::path> Unfinished(const fs::path& folder) {
    std::vector<fs::path> files;
    for (const auto& entry : fs::recursive_directory_iterator(folder))
        if (entry.path().filename().string().find(".tmp") != std::string::npos)
            files.push_back(entry.path());
    return files;
}

class QuorvelExperimentLaunchTest : public QuorvelLaunchTest {
protected:
    // Saves the active experiment as a container in its own folder, as the save-as command's macro
    // line does.
    static Outcome SaveAsContainer(IDispatch* root, const fs::path& file) {
        const Object experiment(GetProperty(root, u"ActiveExperiment"));
        return SaveExperimentAsContainer(experiment.get(), file);
    }
    static Outcome SaveExperimentAsContainer(IDispatch* experiment, const fs::path& file) {
        return CallByName(
            experiment, u"SaveAs", DISPATCH_METHOD,
            {Text(file.wstring().c_str()), Text(kContainerFormat), COleVariant(LONG(VARIANT_TRUE))});
    }
};

TEST_F(QuorvelExperimentLaunchTest, AZStackStoppedPartWayKeepsExactlyTheSectionsScanned) {
    InstallStore();
    Program program("stack", Root(), {});
    ASSERT_TRUE(program.WaitUntilShown());
    const fs::path container = Root() / "saved" / "stack" / "stack.xvk";
    LONG sections = 0;
    {
        const Object root = CreateRoot();
        ASSERT_NE(root.get(), nullptr);
        // A line a millisecond: about half a second a section, so the stop comes well inside the stack.
        const Object grabber(
            GetProperty(root[u"HardwareTree"].get(), u"Item", {Text(L"FrameGrabber32 (Sim)")}));
        ASSERT_EQ(PutProperty(grabber.get(), u"WaitTime", COleVariant(LONG(1))).hr, S_OK);
        ASSERT_EQ(CallByName(root[u"Experiments"].get(), u"Add", DISPATCH_METHOD, {}).hr, S_OK);
        const Object scanner = root[u"Scanner"];
        ASSERT_EQ(PutProperty(scanner.get(), u"Scanmode", Text(L"xyz")).hr, S_OK);
        ASSERT_EQ(PutProperty(scanner.get(), u"Sections", COleVariant(LONG(50))).hr, S_OK);
        const Outcome started =
            CallByName(scanner.get(), u"StartSeriesScan", DISPATCH_METHOD, {COleVariant(LONG(0))});
        ASSERT_EQ(started.hr, S_OK) << Narrow(started.description);

        // The series' job adds its image to the experiment once the scan is prepared.
        const Object images = root[u"ActiveExperiment"][u"Images"];
        ASSERT_TRUE(Eventually([&] { return GetProperty(images.get(), u"Count").result.lVal == 1; }));
        const Object image(GetProperty(images.get(), u"Item", {COleVariant(LONG(1))}));
        ASSERT_NE(image.get(), nullptr);
        ASSERT_EQ(Long(image.get(), u"GetDimensionSize", kZ), 50);
        const size_t width = size_t(Long(image.get(), u"GetDimensionSize", kX));
        const size_t height = size_t(Long(image.get(), u"GetDimensionSize", kY));
        // The tenth section is in once its last line is; it runs backward, as every second one.
        ASSERT_TRUE(Eventually([&] {
            const std::vector<BYTE> samples = Plane(image.get(), 1, 10);
            if (samples.size() != width * height)
                return false;
            for (size_t x = 0; x < width; ++x)
                if (samples[(height - 1) * width + x] !=
                    PatternSample(x, height - 1, width, height, 0, false))
                    return false;
            return true;
        }));
        ASSERT_EQ(CallByName(scanner.get(), u"StopScan", DISPATCH_METHOD, {}).hr, S_OK);
        ASSERT_TRUE(Eventually([&] { return ScanState(scanner.get()) == eScanIdle; }));

        sections = Long(image.get(), u"GetDimensionSize", kZ);
        EXPECT_GE(sections, 10);
        EXPECT_LT(sections, 50);
        const LONG channels = Long(image.get(), u"GetDimensionSize", kChannels);
        EXPECT_EQ(channels, 2);
        for (LONG channel = 1; channel <= channels; ++channel)
            for (LONG slice = 1; slice <= sections; ++slice) {
                SCOPED_TRACE(testing::Message() << "channel " << channel << ", section " << slice);
                const std::vector<BYTE> samples = Plane(image.get(), channel, slice);
                ASSERT_EQ(samples.size(), width * height);
                // The last section may have been cut by the stop: its lines come in order, so the lines
                // written are the first ones, and at least one of them is.
                size_t lines = height;
                if (slice == sections)
                    for (lines = 0;
                         lines < height && std::any_of(samples.begin() + ptrdiff_t(lines * width),
                                                       samples.begin() + ptrdiff_t((lines + 1) * width),
                                                       [](BYTE sample) { return sample != 0; });
                         ++lines) {
                    }
                EXPECT_GT(lines, 0u);
                const bool forward = slice % 2 == 1;
                size_t mismatches = 0;
                for (size_t i = 0; i < width * height; ++i)
                    mismatches +=
                        samples[i] != (i < lines * width ? PatternSample(i % width, i / width, width, height,
                                                                         size_t(channel - 1), forward)
                                                         : 0);
                EXPECT_EQ(mismatches, 0u);
            }
        ASSERT_EQ(SaveAsContainer(root.get(), Root() / "saved" / "stack.xvk").hr, S_OK);
    }
    program.Terminate();
    EXPECT_EQ(program.ExitCode(), 0);

    // The saved description holds the sections kept and one time stamp for each channel of each.
    const auto descriptions = ContainerDescriptions(container);
    ASSERT_EQ(descriptions.size(), 1u);
    const CNDImageDescription& saved = *descriptions.front();
    const int32_t z = saved.FindDimensionIndex(CNDDegreeOfFreedom(NDKind::Z));
    ASSERT_GE(z, 0);
    EXPECT_EQ(LONG(saved.GetDimension(z)->GetSize()), sections);
    EXPECT_EQ(saved.GetTimeInfo()->GetTimeStampCount(), 2 * sections);
}

TEST_F(QuorvelExperimentLaunchTest, ASavedExperimentOpensEqualInASecondLaunchAndTheTreeFileStaysAsLoaded) {
    InstallStore();
    std::vector<SImageContent> scanned;
    {
        Program program("first", Root(), {});
        ASSERT_TRUE(program.WaitUntilShown());
        {
            const Object root = CreateRoot();
            ASSERT_NE(root.get(), nullptr);
            ASSERT_EQ(CallByName(root[u"Experiments"].get(), u"Add", DISPATCH_METHOD, {}).hr, S_OK);
            // A single frame and a short stack, each waited for.
            const Object scanner = root[u"Scanner"];
            ASSERT_EQ(
                CallByName(scanner.get(), u"StartSingleScan", DISPATCH_METHOD, {COleVariant(LONG(-1))}).hr,
                S_OK);
            ASSERT_EQ(PutProperty(scanner.get(), u"Scanmode", Text(L"xyz")).hr, S_OK);
            ASSERT_EQ(PutProperty(scanner.get(), u"Sections", COleVariant(LONG(3))).hr, S_OK);
            ASSERT_EQ(
                CallByName(scanner.get(), u"StartSeriesScan", DISPATCH_METHOD, {COleVariant(LONG(-1))}).hr,
                S_OK);
            scanned = ActiveExperimentContent(root.get());
            ASSERT_EQ(scanned.size(), 2u);
            EXPECT_EQ(scanned[1].sizes[size_t(kZ - 1)], 3);
            const Outcome saved = SaveAsContainer(root.get(), Root() / "first" / "run.xvk");
            ASSERT_EQ(saved.hr, S_OK) << Narrow(saved.description);
        }
        program.Terminate();
        ASSERT_EQ(program.ExitCode(), 0);
    }
    // The first start kept the state its hardware initialised into; the file names the program's build.
    const fs::path treeFile = Root() / "data" / "Calibration Data" / "MACHINE.KZF";
    const std::string loadedTree = ReadText(treeFile);
    ASSERT_GE(loadedTree.size(), 12u);
    EXPECT_EQ(loadedTree.substr(8, 4), std::string("\x02\x06\0\0", 4));

    // What the reopened experiment must bring back: a time stamp per channel of each frame, a LUT per
    // channel.
    const fs::path container = Root() / "first" / "run" / "run.xvk";
    const auto descriptions = ContainerDescriptions(container);
    ASSERT_EQ(descriptions.size(), 2u);
    for (size_t i = 0; i < descriptions.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(descriptions[i]->GetTimeInfo()->GetTimeStampCount(), i == 0 ? 2 : 6);
        ASSERT_NE(descriptions[i]->GetLUTAttachment(), nullptr);
        EXPECT_EQ(descriptions[i]->GetLUTAttachment()->GetSize(), 2);
    }
    {
        Program program("second", Root(), {});
        ASSERT_TRUE(program.WaitUntilShown());
        {
            const Object root = CreateRoot();
            ASSERT_NE(root.get(), nullptr);
            const Outcome opened = CallByName(root[u"Experiments"].get(), u"Open", DISPATCH_METHOD,
                                              {Text(container.wstring().c_str())});
            ASSERT_EQ(opened.hr, S_OK) << Narrow(opened.description);
            EXPECT_EQ(ActiveExperimentContent(root.get()), scanned);
            // Saved again under the same name elsewhere, the opened experiment writes the same files: its
            // descriptions, LUTs and time stamps came back as they were.
            ASSERT_EQ(SaveAsContainer(root.get(), Root() / "second" / "run.xvk").hr, S_OK);
        }
        program.Terminate();
        ASSERT_EQ(program.ExitCode(), 0);
    }
    // Nothing changed in the second launch: it wrote back the tree it loaded.
    EXPECT_TRUE(ReadText(treeFile) == loadedTree);
    EXPECT_EQ(Unfinished(Root() / "data"), std::vector<fs::path>{});
    EXPECT_EQ(Unfinished(Root() / "first"), std::vector<fs::path>{});
    EXPECT_EQ(Unfinished(Root() / "second"), std::vector<fs::path>{});
    const std::vector<fs::path> files = FolderFiles(Root() / "first" / "run");
    EXPECT_NE(std::find(files.begin(), files.end(), "run.xvk"), files.end());
    ASSERT_EQ(FolderFiles(Root() / "second" / "run"), files);
    for (const fs::path& file : files)
        EXPECT_TRUE(SavedContent(Root() / "first" / "run" / file) ==
                    SavedContent(Root() / "second" / "run" / file))
            << file;
}

// Sets the running program's own soft limit of open descriptors, as prlimit --pid does from outside;
// the limits it had before, or none when they cannot be set.
std::optional<rlimit> LimitDescriptors(pid_t pid, rlim_t count) {
    rlimit before{};
    if (prlimit(pid, RLIMIT_NOFILE, nullptr, &before) != 0)
        return std::nullopt;
    const rlimit lowered{count, before.rlim_max};
    if (prlimit(pid, RLIMIT_NOFILE, &lowered, nullptr) != 0)
        return std::nullopt;
    return before;
}

// Writes a program's standard error into the test's output when the test failed: the file itself goes
// with the test's folder.
struct ErrorsShownOnFailure {
    fs::path file;
    ~ErrorsShownOnFailure() {
        if (testing::Test::HasFailure())
            std::cerr << "The program's standard error:\n" << ReadText(file);
    }
};

// The running program's descriptors lowered to a handful from outside, as a busy machine leaves them: a
// scan, a save and an open are each refused with the reason and end nothing; with the limit raised again
// the same scan, save and open (of the file just saved) succeed. The shortage also holds back new
// connections, so every object used is reached before the limit is lowered.
TEST_F(QuorvelExperimentLaunchTest,
       AProgramShortOfDescriptorsRefusesAScanASaveAndAnOpenWithTheReasonAndDoesEachAgain) {
    InstallStore();
    const fs::path errors = Root() / "errors.txt";
    const ErrorsShownOnFailure shown{errors};
    Program program("short", Root(), {}, {.currentFolder = {}, .errors = errors});
    ASSERT_TRUE(program.WaitUntilShown());
    const fs::path saved = Root() / "saved" / "short" / "short.xvk";
    {
        const Object root = CreateRoot();
        ASSERT_NE(root.get(), nullptr);
        const Object experiments = root[u"Experiments"];
        ASSERT_EQ(CallByName(experiments.get(), u"Add", DISPATCH_METHOD, {}).hr, S_OK);
        const Object scanner = root[u"Scanner"];
        const Object experiment = root[u"ActiveExperiment"];
        const Object images = experiment[u"Images"];
        const auto scan = [&] {
            return CallByName(scanner.get(), u"StartSingleScan", DISPATCH_METHOD, {COleVariant(LONG(-1))});
        };
        const auto save = [&] {
            return SaveExperimentAsContainer(experiment.get(), Root() / "saved" / "short.xvk");
        };
        const auto open = [&] {
            return CallByName(experiments.get(), u"Open", DISPATCH_METHOD, {Text(saved.wstring().c_str())});
        };

        const std::optional<rlimit> normal = LimitDescriptors(program.Pid(), 3);
        ASSERT_TRUE(normal) << std::strerror(errno);
        const Outcome scanned = scan();
        // The job's box is recorded as the person would see it, on the window system's thread.
        const auto told = [&] {
            const std::vector<std::string> boxes = program.Recorded();
            return std::any_of(boxes.begin(), boxes.end(), [](const std::string& box) {
                return box.find("Too many open files") != std::string::npos;
            });
        };
        EXPECT_TRUE(Eventually(told, 10s))
            << testing::PrintToString(program.Recorded()) << "; the scan answered " << scanned.hr << " "
            << Narrow(scanned.description);
        EXPECT_EQ(ScanState(scanner.get()), eScanIdle);
        // A save and an open each say why they are refused and which file they could not reach.
        const struct {
            const char* action;
            std::function<Outcome()> call;
            std::string file;
        } refused[] = {{"save", save, "short.xvk"}, {"open", open, saved.string()}};
        for (const auto& [action, call, file] : refused) {
            const Outcome outcome = call();
            const std::string text = Narrow(outcome.description);
            EXPECT_NE(outcome.hr, S_OK) << action;
            EXPECT_NE(text.find("Too many open files"), std::string::npos) << action << ": " << text;
            EXPECT_NE(text.find(file), std::string::npos) << action << ": " << text;
        }

        ASSERT_EQ(prlimit(program.Pid(), RLIMIT_NOFILE, &*normal, nullptr), 0);
        const Outcome again = scan();
        ASSERT_EQ(again.hr, S_OK) << Narrow(again.description);
        const LONG count = GetProperty(images.get(), u"Count").result.lVal;
        ASSERT_GE(count, 1);
        const Object image(GetProperty(images.get(), u"Item", {COleVariant(count)}));
        const std::vector<BYTE> plane = Plane(image.get(), 1, 1);
        EXPECT_EQ(PatternMismatches(plane, 512, 512, 0, true), 0u) << count << " images";
        const Outcome savedAgain = save();
        ASSERT_EQ(savedAgain.hr, S_OK) << Narrow(savedAgain.description);
        ASSERT_TRUE(fs::is_regular_file(saved));

        // With the file adapters loaded, a save while short reaches the container's own files and the
        // plane files: it is refused with the reason and leaves the files saved before as they were.
        const std::vector<fs::path> files = FolderFiles(saved.parent_path());
        std::vector<std::string> contents;
        for (const fs::path& file : files)
            contents.push_back(ReadText(saved.parent_path() / file));
        ASSERT_TRUE(LimitDescriptors(program.Pid(), 3));
        const Outcome refusedOver = save();
        ASSERT_EQ(prlimit(program.Pid(), RLIMIT_NOFILE, &*normal, nullptr), 0);
        const std::string refusal = Narrow(refusedOver.description);
        EXPECT_NE(refusedOver.hr, S_OK);
        EXPECT_NE(refusal.find("Too many open files"), std::string::npos) << refusal;
        EXPECT_NE(refusal.find("short"), std::string::npos) << refusal;
        EXPECT_EQ(FolderFiles(saved.parent_path()), files);
        for (size_t i = 0; i < files.size(); ++i)
            EXPECT_TRUE(ReadText(saved.parent_path() / files[i]) == contents[i]) << files[i];
        const Outcome savedOver = save();
        ASSERT_EQ(savedOver.hr, S_OK) << Narrow(savedOver.description);
        // The saved experiment carries the file's name until it is closed: only then can it be opened.
        ASSERT_EQ(CallByName(experiment.get(), u"Close", DISPATCH_METHOD, {}).hr, S_OK);
        const Outcome opened = open();
        ASSERT_EQ(opened.hr, S_OK) << Narrow(opened.description);
        EXPECT_EQ(ActiveExperimentContent(root.get()).back().planes.front(), plane);
    }
    program.Terminate();
    EXPECT_EQ(program.ExitCode(), 0);
    const std::string stderrText = ReadText(errors);
    EXPECT_EQ(stderrText.find("runtime error"), std::string::npos) << stderrText;
}

} // namespace
