// The header's history pointer against the index slots on disk: a pointer the slots contradict is found,
// and the repair rebuilds it from the slots' time stamps, keeping the old header beside it.

#include "storage/FifoPointerRepair.h"

#include "model/ConfigDerivation.h"
#include "storage/HistoryTestProject.h"
#include "storage/ProjectSnapshot.h"

#include <cmath>
#include <gtest/gtest.h>

namespace varnek::test {
namespace {

/// A history of ten slots holding `records` appended blocks (wrapped past ten), then the header's
/// pointer set to `pointer` as a damaged file would hold it.
struct PointerProject {
    TempDir dir;
    std::filesystem::path base = dir / "pump";

    PointerProject(int records, int32_t pointer) {
        {
            OpenProject p(base, ProjectShape{.fifoRecords = 10});
            for (int32_t block = 1; block <= records; ++block)
                if (!p.append(block))
                    throw std::runtime_error("not stored");
        }
        // The configuration a station would have written, so that only the pointer is at fault.
        ConfigSet set = templateConfigSet();
        set.acq.FifoRecords = 10;
        set.acq.BlockSize = 512;
        writeConfigSlot(base, 1, set);
        setPointer(pointer);
    }

    void setPointer(int32_t pointer) const {
        HeaderFile file;
        file.open(base);
        ProjectHeader h = file.read();
        h.FifoPointer = pointer;
        file.save(h);
    }
    int32_t pointer() const {
        HeaderFile file;
        file.open(base);
        return file.read().FifoPointer;
    }
    std::filesystem::path header() const { return projectFile(base, kHeaderFile); }
};

TEST(FifoPointer, APointerTheSlotsContradictIsFoundWithFileAndField) {
    struct Case {
        const char* what;
        int records;
        int32_t pointer;
        const char* contradiction; // empty when the slots agree
    };
    const Case cases[] = {
        {"pointer 0 over records", 6, 0,
         "FifoPointer 0 says the history is empty, but slot 1 of pump.vnk6 holds a record"},
        {"pointer at an empty slot", 6, 9, "FifoPointer 9 names slot 9 of pump.vnk6, which holds no record"},
        {"newest record", 6, 6, ""},
        {"an empty history", 0, 0, ""},
        {"wrapped, newest in slot 3", 13, 3, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const PointerProject p(c.records, c.pointer);
        ProjectHeader h;
        h.FifoPointer = c.pointer;
        EXPECT_EQ(fifoPointerContradiction(p.base, h).value_or(""), c.contradiction);
        if (*c.contradiction == '\0') {
            EXPECT_NO_THROW(readProjectSnapshot(p.base, true, 1));
            continue;
        }
        try {
            readProjectSnapshot(p.base, true, 1);
            ADD_FAILURE() << "loaded";
        } catch (const DamagedProjectError& e) {
            const std::string m = e.what();
            EXPECT_NE(m.find("The project file " + p.header().string() + " is damaged (" + c.contradiction),
                      std::string::npos)
                << m;
            EXPECT_NE(m.find("\"varnek-cli repair " + p.base.string() + "\""), std::string::npos) << m;
        }
    }
}

TEST(FifoPointer, RepairTakesTheNewestTimeStampAndKeepsTheOldHeader) {
    struct Case {
        const char* what;
        int records;
        int32_t pointer;
        int32_t rebuilt;
    };
    const Case cases[] = {
        {"records read as empty", 6, 0, 6},
        {"pointer past the records", 6, 9, 6},
        {"wrapped history", 13, 0, 3},
        {"no record at all", 0, 4, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const PointerProject p(c.records, c.pointer);
        const auto before = readAll(p.header());
        const FifoPointerRepair r = repairFifoPointer(p.base);
        EXPECT_EQ(r.before, c.pointer);
        EXPECT_EQ(r.after, c.rebuilt);
        EXPECT_EQ(p.pointer(), c.rebuilt);
        EXPECT_EQ(r.keptHeader, p.header().string() + ".before-repair");
        EXPECT_EQ(readAll(r.keptHeader), before);
        auto expected = before;
        for (int b = 0; b < 4; ++b)
            expected[4 + static_cast<std::size_t>(b)] = static_cast<unsigned char>(c.rebuilt >> (8 * b));
        EXPECT_EQ(readAll(p.header()), expected) << "only the pointer changes";
        EXPECT_FALSE(fifoPointerContradiction(p.base, readProjectHeader(p.base).header));

        // A second run finds nothing to do and keeps the first copy.
        const FifoPointerRepair again = repairFifoPointer(p.base);
        EXPECT_TRUE(again.keptHeader.empty());
        EXPECT_FALSE(std::filesystem::exists(p.header().string() + ".before-repair-2"));
    }
}

TEST(FifoPointer, RepairPassesOverDamagedStampsAndNeverReplacesAnEarlierCopy) {
    const PointerProject p(6, 0);
    // Slot 5 claims a time far in the future: a damaged stamp, not the newest record.
    BinaryFile index(projectFile(p.base, kIndexFile));
    ByteWriter stamp;
    stamp.f64(1e300);
    index.write(4 * HistoryIndex::kSlotSize, stamp.data());
    writeAll(p.header().string() + ".before-repair", {'o', 'l', 'd'});
    const FifoPointerRepair r = repairFifoPointer(p.base);
    EXPECT_EQ(r.after, 6);
    EXPECT_EQ(r.keptHeader, p.header().string() + ".before-repair-2");
    EXPECT_EQ(readAll(p.header().string() + ".before-repair"), (std::vector<unsigned char>{'o', 'l', 'd'}));
}

TEST(FifoPointer, ARepairOfAProjectItCannotReadChangesNothing) {
    const PointerProject p(6, 0);
    std::filesystem::resize_file(p.header(), 5);
    const auto before = readAll(p.header());
    EXPECT_THROW(repairFifoPointer(p.base), DamagedProjectError);
    EXPECT_EQ(readAll(p.header()), before);
    EXPECT_FALSE(std::filesystem::exists(p.header().string() + ".before-repair"));
}

} // namespace
} // namespace varnek::test
