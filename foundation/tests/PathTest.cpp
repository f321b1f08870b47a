/*
 * Checks the path helpers on POSIX-style paths: splitting and rejoining, appending separators and
 * extensions, changing the working directory, and querying files, free space and folders. Several
 * cases run through both the free functions and CLPath, which must agree. Tests that touch the
 * disk build their paths from Root() with InRoot and Touch. The working directory belongs to the
 * whole process, so the fixture saves it before each test and puts it back afterwards.
 */
#include "foundation/Path.h"
#include "ValuePrinters.h"
#include "platform/Folders.h"
#include "platform/testing/HermeticTest.h"

#include <cstdlib>
#include <fstream>

namespace {

class PathTest : public platform::testing::HermeticTest {
protected:
    void SetUp() override {
        HermeticTest::SetUp();
        m_previous = std::filesystem::current_path();
    }
    // Undoes the set-up in reverse: the process leaves any folder below Root() before the base
    // class tears down.
    void TearDown() override {
        std::filesystem::current_path(m_previous);
        HermeticTest::TearDown();
    }

    // An empty argument yields the root itself with a trailing separator, as operator/ appends
    // one. The argument must be relative, since an absolute path would replace the root.
    CString InRoot(const char* relative) const { return CString::FromUtf8((Root() / relative).string()); }
    // The temporary stream closes at the end of the statement, so the one-byte file is complete
    // when this returns.
    void Touch(const char* relative) const { std::ofstream(Root() / relative) << "x"; }

private:
    std::filesystem::path m_previous;
};

TEST_F(PathTest, PathsSplitAtTheLastSeparatorAndDot) {
    struct SCase {
        const wchar_t* path;
        const wchar_t* directory;
        const wchar_t* title;
        const wchar_t* extension;
    };
    // Only a dot after the last separator starts an extension: "/my.dir/file" has none, and
    // "archive.tar.gz" splits into "archive.tar" and ".gz". The directory keeps its closing
    // separator and the extension keeps its dot.
    const SCase table[] = {
        {L"/data/img.xvk", L"/data/", L"img", L".xvk"},
        {L"img.xvk", L"", L"img", L".xvk"},
        {L"/my.dir/file", L"/my.dir/", L"file", L""},
        {L"/x/archive.tar.gz", L"/x/", L"archive.tar", L".gz"},
        {L"rel/dir/", L"rel/dir/", L"", L""},
        {L"/", L"/", L"", L""},
        {L"", L"", L"", L""},
        // A Windows path is one file name here.
        {L"C:\\data\\img.xvk", L"", L"C:\\data\\img", L".xvk"},
    };
    for (const SCase& c : table) {
        EXPECT_EQ(SplitPathDrive(c.path), L"") << CString(c.path).ToUtf8();
        EXPECT_EQ(SplitPathDirectory(c.path), c.directory) << CString(c.path).ToUtf8();
        EXPECT_EQ(SplitPathFileTitle(c.path), c.title) << CString(c.path).ToUtf8();
        EXPECT_EQ(SplitPathExtension(c.path), c.extension) << CString(c.path).ToUtf8();
        // The four parts joined in order must give back the input, so no character may be lost or
        // doubled.
        EXPECT_EQ(CLPath::GetDrive(c.path) + CLPath::GetDirectory(c.path) + CLPath::GetFileTitle(c.path) +
                      CLPath::GetExtension(c.path),
                  c.path);
    }
}

TEST_F(PathTest, SeparatorsAndDefaultExtensionsAreAppended) {
    // An empty text becomes "/", which names the root folder and no longer a relative path; a
    // separator already present is not doubled.
    const std::pair<const wchar_t*, const wchar_t*> separators[] = {
        {L"", L"/"}, {L"/a", L"/a/"}, {L"/a/", L"/a/"}};
    for (const auto& [text, expected] : separators) {
        CString changed = text;
        AddTrailingBackslash(changed);
        EXPECT_EQ(changed, expected);
    }

    // The extension is passed without its dot and compared by case, so "a.XML" gains a second one.
    // A different extension is kept and added to, never replaced.
    const std::pair<const wchar_t*, const wchar_t*> extensions[] = {
        {L"a", L"a.xml"},
        {L"a.xml", L"a.xml"},
        {L"a.XML", L"a.XML.xml"},
        {L"a.txt", L"a.txt.xml"},
        {L"/my.dir/file", L"/my.dir/file.xml"},
    };
    for (const auto& [path, expected] : extensions) {
        CString changed = path;
        SetDefaultExtension(changed, L"xml");
        EXPECT_EQ(changed, expected);
        changed = path;
        CLPath::EnsureExtension(changed, L"xml");
        EXPECT_EQ(changed, expected);
    }
}

TEST_F(PathTest, CurrentDirectoryChanges) {
    std::filesystem::create_directory(Root() / "work");
    EXPECT_TRUE(ChangeDirectory(InRoot("work")));
    // The drive in the argument has no effect; the result is the working directory of the process.
    EXPECT_EQ(GetDriveCurrentDirectory(L"D:\\ignored"), InRoot("work"));
    EXPECT_EQ(CLPath::GetCurrentDirectory(L""), InRoot("work"));
    EXPECT_FALSE(CLPath::ChangeDirectory(InRoot("missing")));
    // A failed change must leave the previous directory in force.
    EXPECT_EQ(GetDriveCurrentDirectory(L""), InRoot("work"));
}

TEST_F(PathTest, AbsolutePathsAreValidWhereTheyCanBeWritten) {
    Touch("file");
    // None of these folders exists; it is enough that nothing on the way prevents creating them.
    EXPECT_TRUE(IsValidAbsolutePath(InRoot("new/sub/folder")));
    EXPECT_TRUE(IsValidAbsolutePath(InRoot("file")));
    EXPECT_TRUE(IsValidAbsolutePath(InRoot("")));
    EXPECT_FALSE(IsValidAbsolutePath(InRoot("file/below"))); // a file is in the way
    EXPECT_FALSE(IsValidAbsolutePath(L"relative/path"));
    EXPECT_FALSE(IsValidAbsolutePath(L""));
    // These characters are refused although a POSIX file system would accept them in a name.
    for (const char* name : {"a?b", "a:b", "a*b", "a\"b", "a<b", "a>b", "a|b"})
        EXPECT_FALSE(IsValidAbsolutePath(InRoot(name))) << name;
    EXPECT_FALSE(IsValidAbsolutePath(L"C:\\x"));
    EXPECT_FALSE(IsValidAbsolutePath(L"\\\\server\\share"));
}

TEST_F(PathTest, FilesExistAndTheirFileSystemHasFreeSpace) {
    Touch("file");
    std::filesystem::create_symlink(Root() / "gone", Root() / "dangling");
    EXPECT_TRUE(FileExists(InRoot("file")));
    EXPECT_TRUE(FileExists(InRoot("")));
    // The link's target does not exist, so the link itself must be what is tested; a check that
    // follows links would report false. A directory, as in the line before, counts as existing
    // too.
    EXPECT_TRUE(FileExists(InRoot("dangling")));
    EXPECT_FALSE(FileExists(InRoot("missing")));
    EXPECT_FALSE(FileExists(L""));

    // A path that does not exist yet still gets an answer, so callers can ask before creating a
    // folder.
    for (const char* path : {"", "file", "missing/deeper"}) {
        DWORD high = 1, low = 1;
        EXPECT_TRUE(GetDiskFreeSpaceOfPath(InRoot(path), high, low)) << path;
        // The size comes in two 32-bit halves: high 1 and low 0 mean 4294967296 bytes. The cast
        // must come before the shift, as shifting a 32-bit value by 32 is undefined.
        EXPECT_GT((uint64_t(high) << 32) | low, 0u) << path;
    }
}

TEST_F(PathTest, ProgramAndEnvironmentFolders) {
    const CString program = GetApplicationDirectory();
    EXPECT_EQ(program, CString::FromUtf8(platform::ProgramDir().string()) + L"/");

    setenv("VARNOK_TEST_FOLDER", "/x/y", 1);
    EXPECT_EQ(GetEnvironmentFolder(L"VARNOK_TEST_FOLDER"), L"/x/y/");
    setenv("VARNOK_TEST_FOLDER", "/x/y/", 1);
    EXPECT_EQ(GetEnvironmentFolder(L"VARNOK_TEST_FOLDER"), L"/x/y/");
    // A variable that is set but empty reads the same as one that is not set: the result stays
    // empty and does not turn into "/".
    setenv("VARNOK_TEST_FOLDER", "", 1);
    EXPECT_EQ(GetEnvironmentFolder(L"VARNOK_TEST_FOLDER"), L"");
    unsetenv("VARNOK_TEST_FOLDER");
    EXPECT_EQ(GetEnvironmentFolder(L"VARNOK_TEST_FOLDER"), L"");
}

} // namespace
