/*
 * Checks how an object's name becomes a file path: a kind prefix, a dot and the name with its
 * unusual characters percent-encoded, directly inside one folder with mode 0700.
 */
#include "platform/ipc/NamedObject.h"
#include "platform/testing/HermeticTest.h"

#include <sys/stat.h>

namespace platform {
namespace {

class NamedObjectTest : public testing::HermeticTest {};

TEST_F(NamedObjectTest, NamesAreEncodedIntoOneFileOfThePrivateFolder) {
    // The percent sign is itself encoded, so "a%2Fb" and "a/b" cannot meet in one file. Characters
    // beyond ASCII are encoded by UTF-8 byte: ü gives %C3%BC.
    const struct {
        std::wstring_view name;
        std::string file;
    } cases[] = {
        {L"StateMachineMutex", "mutex.StateMachineMutex"},
        {L"a-b_c.1", "mutex.a-b_c.1"},
        {L"../../escape", "mutex...%2F..%2Fescape"},
        {L"..", "mutex..."},
        {L"/etc/passwd", "mutex.%2Fetc%2Fpasswd"},
        {L"Global\\x y", "mutex.Global%5Cx%20y"},
        {L"a%2Fb", "mutex.a%252Fb"},
        {L"Grüße", "mutex.Gr%C3%BC%C3%9Fe"},
        {L"", "mutex."},
    };
    const auto folder = Root() / "runtime" / "varnok";
    for (const auto& c : cases) {
        const auto path = NamedObjectPath("mutex", c.name);
        EXPECT_EQ(path.parent_path(), folder);
        EXPECT_EQ(path.filename().string(), c.file);
    }
    struct stat info = {};
    ASSERT_EQ(stat(folder.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0700u);
}

} // namespace
} // namespace platform
