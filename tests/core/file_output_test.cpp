// The one way every file goes out: a file replaces its target whole or not at all, a device or a
// standard stream is written directly, and every failure comes with the system's reason.

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>

#ifndef _WIN32
#include <sys/stat.h>
#include <sys/sysmacros.h>
#endif

#include "base/file_output.h"
#include "file_size_limit.h"

namespace corvane::base {
namespace {

namespace fs = std::filesystem;

std::string ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

class FileOutputTest : public testing::Test {
protected:
    void SetUp() override {
        const auto* info = testing::UnitTest::GetInstance()->current_test_info();
        dir = fs::temp_directory_path() / ("corvane_file_output_" + std::string(info->name()));
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }

    size_t Entries() const { return static_cast<size_t>(std::distance(fs::directory_iterator(dir), {})); }

    fs::path dir;
};

TEST_F(FileOutputTest, AFileReplacesItsTargetWholeOrNotAtAll) {
    struct Row {
        const char* what;
        std::function<std::string(const fs::path&)> target;  // made in the folder; returns its name
        int error;                                           // 0: written
        size_t entries;                                      // in the folder afterwards
    };
    const Row rows[] = {
        {"a new file", [](const fs::path& d) { return (d / "new.txt").string(); }, 0, 1},
        {"an existing file",
         [](const fs::path& d) {
             std::ofstream(d / "old.txt") << "old text, longer than the new";
             return (d / "old.txt").string();
         },
         0, 1},
        {"a folder",
         [](const fs::path& d) {
             fs::create_directories(d / "folder" / "inside");
             return (d / "folder").string();
         },
         EISDIR, 1},
        {"a missing folder", [](const fs::path& d) { return (d / "missing" / "x.txt").string(); }, ENOENT, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        fs::remove_all(dir);
        fs::create_directories(dir);
        const std::string target = row.target(dir);
        int error = 0;
        EXPECT_EQ(WriteWholeFile(target, "new", error), row.error == 0);
        EXPECT_EQ(error, row.error);
        if (row.error == 0) {
            EXPECT_EQ(ReadFile(target), "new");
        }
        EXPECT_EQ(Entries(), row.entries);  // nothing left beside the target
    }
}

#ifndef _WIN32
// Through a symbolic link the linked file is the one replaced, and it keeps its permissions.
TEST_F(FileOutputTest, ALinkedFileIsReplacedAndKeepsItsPermissions) {
    std::ofstream(dir / "real.txt") << "old";
    fs::permissions(dir / "real.txt", fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    fs::create_symlink("real.txt", dir / "link.txt");
    int error = 0;
    ASSERT_TRUE(WriteWholeFile((dir / "link.txt").string(), "new", error)) << SystemReason(error);
    EXPECT_TRUE(fs::is_symlink(dir / "link.txt"));
    EXPECT_EQ(ReadFile(dir / "real.txt"), "new");
    EXPECT_EQ(fs::status(dir / "real.txt").permissions(),
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    EXPECT_EQ(Entries(), 2u);
}

// A disk that fills while the new file is written: the previous file stays whole.
TEST_F(FileOutputTest, AWriteThatFailsLeavesThePreviousFileWhole) {
    const std::string target = (dir / "picture.svg").string();
    std::ofstream(target) << "the previous picture";
    int error = 0;
    bool written = true;
    test::WithFileSizeLimit(4096, [&] { written = WriteWholeFile(target, std::string(100000, 'x'), error); });
    EXPECT_FALSE(written);
    EXPECT_EQ(error, EFBIG);
    EXPECT_EQ(ReadFile(target), "the previous picture");
    EXPECT_EQ(Entries(), 1u);
}

// A device node and a name that leads to a stream of the process cannot be replaced by a file:
// each is written directly and stays what it was.
TEST_F(FileOutputTest, DevicesAndTheProcessStreamsAreWrittenDirectly) {
    const fs::path device = dir / "null";
    if (mknod(device.c_str(), S_IFCHR | 0666, makedev(1, 3)) != 0) GTEST_SKIP() << "no right to make a device node";
    int error = 0;
    EXPECT_TRUE(WriteWholeFile(device.string(), "discarded", error)) << SystemReason(error);
    EXPECT_TRUE(fs::is_character_file(device));

    // /proc/self/fd/N (what /dev/stdout leads to) here names a regular file the process holds open:
    // written through, the file stays the one the process has, never a new one in its place.
    const fs::path held = dir / "held.txt";
    std::FILE* file = std::fopen(held.c_str(), "w+");
    ASSERT_NE(file, nullptr);
    struct stat opened {};
    fstat(fileno(file), &opened);
    const std::string stream = "/proc/self/fd/" + std::to_string(fileno(file));
    EXPECT_EQ(KindOfOutputPath(stream, error), OutputPathKind::Stream);
    EXPECT_TRUE(WriteWholeFile(stream, "through the stream", error)) << SystemReason(error);
    struct stat now {};
    ASSERT_EQ(stat(held.c_str(), &now), 0);
    EXPECT_EQ(now.st_ino, opened.st_ino);
    std::fclose(file);
    EXPECT_EQ(ReadFile(held), "through the stream");
    EXPECT_EQ(Entries(), 2u);
}

// The standard output of a command goes through a sink too: a write the system refuses makes the
// stream fail and names the reason.
TEST_F(FileOutputTest, AStreamOverAFullDeviceSaysWhy) {
    if (!fs::exists("/dev/full")) GTEST_SKIP() << "no /dev/full on this system";
    int error = 0;
    SinkStreamBuf buffer(CreateOutput("/dev/full", error));
    std::ostream out(&buffer);
    out << "IDF check: no violations\n";
    EXPECT_EQ(StreamFailure(out), "No space left on device");

    std::ostringstream fine;
    fine << "text";
    EXPECT_EQ(StreamFailure(fine), "");
}
#endif

}  // namespace
}  // namespace corvane::base
