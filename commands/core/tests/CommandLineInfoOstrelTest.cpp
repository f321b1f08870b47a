/*
 * Parses argument lists and compares every flag and both file names with the expected ones, so a
 * flag that is set by mistake fails a case as well. The lists hold no program name; they start
 * with the first real argument.
 */
#include "commands/core/CommandLineInfoOstrel.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

// The defaults describe a command line that sets nothing, so a case names only what differs from
// that.
struct Flags {
    bool registerServer = false, unregisterServer = false, hardwareTree = false, load = false;
    bool service = false, uninitialized = false, help = false, embedding = false, p = false;
    const wchar_t* treeFile = L"";
    const wchar_t* loadFile = L"";
};

struct Case {
    std::vector<std::string> arguments;
    Flags expected;
};

// Taking the arguments by value gives writable buffers for the char pointers. They end with this
// function, so the result must not refer to them.
CCommandLineInfoOstrel Parse(std::vector<std::string> arguments) {
    std::vector<char*> pointers;
    for (auto& argument : arguments)
        pointers.push_back(argument.data());
    CCommandLineInfoOstrel info;
    ParseCommandLine(pointers, info);
    return info;
}

// Flags match whole words in any case, so "-helpx" sets nothing. "-m:" without a path still sets
// its flag and leaves the file empty, and of two "-l:" arguments the later one wins.
TEST(CommandLineInfoOstrel, SetsTheFlagsAndKeepsTheCaseOfPaths) {
    const Case cases[] = {
        {{"-registerserver"}, {.registerServer = true}},
        {{"/RegisterServer"}, {.registerServer = true}},
        {{"-UNREGISTERSERVER"}, {.unregisterServer = true}},
        {{"-HELP"}, {.help = true}},
        {{"/?"}, {.help = true}},
        {{"-helpx"}, {}},
        {{"-Service"}, {.service = true}},
        {{"-n"}, {.uninitialized = true}},
        {{"-Embedding"}, {.embedding = true}},
        {{"-p:anything"}, {.p = true}},
        {{"-m:"}, {.hardwareTree = true}},
        {{"-m:/data/Sim.kzf"}, {.hardwareTree = true, .treeFile = L"/data/Sim.kzf"}},
        {{"-M:/c/Repository/Test.kzf"},
         {.hardwareTree = true, .uninitialized = true, .treeFile = L"/c/Repository/Test.kzf"}},
        {{"-l:/home/Op/Cells.xvk"}, {.load = true, .loadFile = L"/home/Op/Cells.xvk"}},
        {{"-l:/a.xvk", "-L:/B.xvk"}, {.load = true, .loadFile = L"/B.xvk"}},
        {{"-registerserver", "-embedding"}, {.registerServer = true, .embedding = true}},
        // A plain word matches as a flag does; only the class library's file name tells them apart.
        {{"service"}, {.service = true}},
    };
    for (const auto& [arguments, expected] : cases) {
        // front() needs at least one argument in each case.
        SCOPED_TRACE(arguments.front());
        const auto info = Parse(arguments);
        EXPECT_EQ(info.m_bRegisterServer, expected.registerServer);
        EXPECT_EQ(info.m_bUnregisterServer, expected.unregisterServer);
        EXPECT_EQ(info.m_bHardwareTree, expected.hardwareTree);
        EXPECT_EQ(info.m_bLoad, expected.load);
        EXPECT_EQ(info.m_bService, expected.service);
        EXPECT_EQ(info.m_bUninitialized, expected.uninitialized);
        EXPECT_EQ(info.m_bHelp, expected.help);
        EXPECT_EQ(info.m_bEmbedding, expected.embedding);
        EXPECT_EQ(info.m_bP, expected.p);
        EXPECT_EQ(info.GetHardwareTreeFile(), CString(expected.treeFile));
        EXPECT_EQ(info.GetLoadFile(), CString(expected.loadFile));
    }
}

// Here the first name wins and "second.xvk" is ignored, unlike a repeated "-l:", where the last
// one counts.
TEST(CommandLineInfoOstrel, TheFirstPlainArgumentIsTheClassLibrarysFileName) {
    const auto info = Parse({"-n", "first.xvk", "second.xvk"});
    EXPECT_EQ(info.m_strFileName, CString(L"first.xvk"));
    EXPECT_TRUE(info.m_bUninitialized);
}

} // namespace
