/*
 * Pins down how BinaryFile reads and writes at byte positions, and how its modes treat a missing
 * file. Reads past the end give zeros and no error, while refused or failed operations throw
 * StorageError with the details callers need.
 */
#include "storage/BinaryFile.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

namespace varnek {
namespace {

using test::TempDir;

TEST(BinaryFile, ReadsZerosBeyondTheEndAndWritesAtPositions) {
    TempDir dir;
    BinaryFile f(dir / "a.bin");
    const std::vector<uint8_t> bytes{1, 2, 3};
    // Writing 3 bytes at position 5 of an empty file makes it 8 long, with zeros before them.
    // Reading 6 bytes from 4 therefore gives one gap byte, the data, and two zeros past the end.
    f.write(5, bytes);
    f.flush();
    EXPECT_EQ(f.size(), 8u);
    EXPECT_EQ(f.read(4, 6), (std::vector<uint8_t>{0, 1, 2, 3, 0, 0}));
    // Into a kept buffer: what lies beyond the end reads as zero, whatever the buffer held before.
    std::vector<uint8_t> kept(6, 0xEE);
    f.readInto(4, kept);
    EXPECT_EQ(kept, (std::vector<uint8_t>{0, 1, 2, 3, 0, 0}));
}

TEST(BinaryFile, ReadIfExistsNeverCreatesAFile) {
    TempDir dir;
    const auto path = dir / "missing.bin";
    BinaryFile f(path, BinaryFile::Mode::ReadIfExists);
    // The object counts as open even with no file behind it, so callers can read zeros without a
    // special case.
    EXPECT_TRUE(f.isOpen());
    EXPECT_EQ(f.read(100, 4), (std::vector<uint8_t>{0, 0, 0, 0}));
    std::vector<uint8_t> kept(2, 0xEE);
    f.readInto(0, kept);
    EXPECT_EQ(kept, (std::vector<uint8_t>{0, 0}));
    EXPECT_EQ(f.size(), 0u);
    const std::vector<uint8_t> bytes{9};
    EXPECT_THROW(f.write(0, bytes), StorageError);
    EXPECT_FALSE(std::filesystem::exists(path));
}

TEST(BinaryFile, ReadIfExistsReadsAnExistingFileButRefusesWrites) {
    TempDir dir;
    test::writeAll(dir / "b.bin", {7, 8});
    BinaryFile f(dir / "b.bin", BinaryFile::Mode::ReadIfExists);
    EXPECT_EQ(f.read(0, 3), (std::vector<uint8_t>{7, 8, 0}));
    const std::vector<uint8_t> bytes{1};
    EXPECT_THROW(f.write(0, bytes), StorageError);
    EXPECT_EQ(test::readAll(dir / "b.bin"), (std::vector<unsigned char>{7, 8}));
}

TEST(BinaryFile, ReadOnlyOnAMissingFileCarriesTheSystemError) {
    TempDir dir;
    try {
        BinaryFile f(dir / "none.bin", BinaryFile::Mode::ReadOnly);
        FAIL() << "opened a missing file";
    } catch (const StorageError& e) {
        EXPECT_EQ(e.errorNumber(), ENOENT);
        EXPECT_EQ(e.file(), dir / "none.bin");
    }
}

TEST(BinaryFile, FailedWriteOnAFullDiskThrows) {
    // On Linux this device accepts the open and fails writes with ENOSPC. The error has to come
    // from write itself, as the test never calls flush.
    BinaryFile f("/dev/full");
    const std::vector<uint8_t> bytes(64, 1);
    try {
        f.write(0, bytes);
        FAIL() << "write to a full disk succeeded";
    } catch (const StorageError& e) {
        EXPECT_EQ(e.errorNumber(), ENOSPC);
    }
}

} // namespace
} // namespace varnek
