/*
 * Takes AtomicFile through creating, replacing, declining to replace, a write that hits a size
 * limit, and a missing parent folder. Write returns an error code that tests true on failure, so
 * EXPECT_FALSE stands for success here. Listing the folder afterwards shows that no helper file
 * was left.
 */
#include "engine/core/AtomicFile.h"
#include "support/Files.h"
#include "support/World.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

using engine::AtomicFile;
using engine::testing::ReadBytes;

// Nothing but the target itself may remain beside it.
std::vector<std::string> Names(const std::filesystem::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    // Directory iteration has no fixed order, so the names are sorted before they are compared.
    std::sort(names.begin(), names.end());
    return names;
}

TEST(AtomicFile, WritesAllOrNothingAndLeavesNoTemporaryFileBehind) {
    engine::testing::World world;
    auto folder = world.root() / "files";
    std::filesystem::create_directories(folder);
    auto file = folder / "data.json";

    EXPECT_FALSE(AtomicFile::Write(file, "first"));
    EXPECT_EQ(ReadBytes(file), "first");
    struct stat st {};
    ASSERT_EQ(::stat(file.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u) << "private from its creation";
    EXPECT_FALSE(AtomicFile::Write(file, "second, longer"));
    EXPECT_EQ(ReadBytes(file), "second, longer");

    EXPECT_EQ(AtomicFile::Write(file, "other", AtomicFile::Existing::Keep), std::errc::file_exists);
    EXPECT_EQ(ReadBytes(file), "second, longer");

    {
        // With 8 bytes allowed, the 4096-byte write must fail. The limit ends with this block, so
        // the later writes are not affected by it.
        engine::testing::FileSizeLimit fullDisk(8);
        EXPECT_TRUE(AtomicFile::Write(file, std::string(4096, 'x')));
    }
    EXPECT_EQ(ReadBytes(file), "second, longer") << "a failed write keeps the old content";
    EXPECT_EQ(Names(folder), std::vector<std::string>{"data.json"});

    // Write does not create a missing parent folder but reports an error.
    EXPECT_TRUE(AtomicFile::Write(folder / "missing" / "x.json", "x"));
    EXPECT_FALSE(AtomicFile::Write(folder / "new.key", "k", AtomicFile::Existing::Keep));
    EXPECT_EQ(ReadBytes(folder / "new.key"), "k");
    EXPECT_EQ(Names(folder), (std::vector<std::string>{"data.json", "new.key"}));
}

} // namespace
