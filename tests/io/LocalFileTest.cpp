/*
 * Checks reading and replacing files on disk against real files, pipes, folders, devices and links
 * made in a temporary folder. Reading must give the bytes of a regular file within a cap and
 * otherwise an error naming the file and the reason. Replacing must write a regular file, keep an
 * old file's permissions and leave everything else as it was. Each refusal is also compared with
 * the matching check call, which must return the very same text.
 */
#include "engine/io/LocalFile.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <fstream>

#include "tests/io/TempFolder.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

std::string Slurp(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// What is not a regular file within its cap is refused before it is read: a pipe with no writer
// would hold the reader up for ever, a device would be read without end.
TEST(LocalFileTest, ReadTakesOnlyARegularFileWithinItsCap) {
    testing::TempFolder dir;
    std::ofstream(dir.path / "small.json") << "{}";
    std::ofstream(dir.path / "sparse.png").close();
    // Growing an empty file sets its length to 1 GiB without writing data, which is enough to pass
    // the 16 MiB cap.
    fs::resize_file(dir.path / "sparse.png", 1u << 30);
    ASSERT_EQ(mkfifo((dir.path / "pipe").c_str(), 0600), 0);
    fs::create_directory(dir.path / "folder");
    // The two links point at each other, so following either never reaches a file and the system
    // gives up with its symbolic links error.
    fs::create_symlink("loop-b", dir.path / "loop-a");
    fs::create_symlink("loop-a", dir.path / "loop-b");
    fs::create_symlink("small.json", dir.path / "link.json");  // a link to a regular file is read

    std::string error;
    // The cap is inclusive: the two bytes of "{}" pass with a cap of 2, while the table below
    // refuses the same file with a cap of 1.
    EXPECT_EQ(LocalFile::Read(dir.path / "small.json", 2, error), "{}");
    EXPECT_EQ(LocalFile::Read(dir.path / "link.json", 2, error), "{}");
    EXPECT_EQ(error, "");
    struct Case {
        fs::path file;
        const char* says;
    };
    for (const Case& c : {Case{dir.path / "small.json", "larger than 1 bytes"}, Case{dir.path / "sparse.png", "larger than 16 MiB"},
                          Case{dir.path / "pipe", "a pipe"}, Case{dir.path / "folder", "a folder"},
                          Case{"/dev/zero", "a device"}, Case{dir.path / "loop-a", "symbolic links"},
                          Case{dir.path / "absent", "No such file"}}) {
        const size_t cap = c.file.filename() == "small.json" ? 1 : LocalFile::kMaxPictureBytes;
        EXPECT_FALSE(LocalFile::Read(c.file, cap, error)) << c.file;
        EXPECT_NE(error.find(c.file.string()), std::string::npos) << error;
        EXPECT_NE(error.find(c.says), std::string::npos) << error;
        EXPECT_EQ(LocalFile::CheckReadable(c.file, cap), error);
    }
}

TEST(LocalFileTest, ReplaceWritesARegularFileAndRefusesAnythingElseUntouched) {
    testing::TempFolder dir;
    std::string error;
    const fs::path file = dir.path / "stats.json";
    ASSERT_TRUE(LocalFile::Replace(file, "first", error)) << error;
    ::umask(022);
    EXPECT_EQ(fs::status(file).permissions(), fs::perms(0644));  // as any new file
    // Narrowed to differ from what a new file gets, so that the check after the second write can
    // tell kept permissions from default ones.
    fs::permissions(file, fs::perms(0600));
    ASSERT_TRUE(LocalFile::Replace(file, "second", error)) << error;
    EXPECT_EQ(Slurp(file), "second");
    EXPECT_EQ(fs::status(file).permissions(), fs::perms(0600));  // the old file's kept

    // The link's target does not exist. Had the write followed the link, it would have created
    // "elsewhere", which is looked for below.
    fs::create_symlink(dir.path / "elsewhere", dir.path / "link");
    ASSERT_EQ(mkfifo((dir.path / "pipe").c_str(), 0600), 0);
    fs::create_directory(dir.path / "folder");
    for (const char* name : {"link", "pipe", "folder"}) {
        EXPECT_FALSE(LocalFile::Replace(dir.path / name, "new", error)) << name;
        EXPECT_NE(error.find("refused"), std::string::npos) << error;
        EXPECT_EQ(LocalFile::CheckReplaceable(dir.path / name), error);
    }
    EXPECT_FALSE(fs::exists(dir.path / "elsewhere"));
    EXPECT_TRUE(fs::is_fifo(dir.path / "pipe"));
    EXPECT_TRUE(fs::is_empty(dir.path / "folder"));
    // Nothing is left beside the targets.
    int files = 0;
    // Counts the entries without ".tmp" in their name. This equals the number of all entries only
    // if no temporary file remains; one leftover beside the four expected entries would give 4
    // against 5.
    for (const auto& entry : fs::directory_iterator(dir.path)) files += entry.path().filename().string().find(".tmp") == std::string::npos;
    EXPECT_EQ(files, std::distance(fs::directory_iterator(dir.path), fs::directory_iterator{}));
}

}  // namespace
}  // namespace engine
