// Replacing one entry of a zip archive: the copy is a sound archive (the system's unzip tests every
// entry's checksum), the entry holds the new text and the others are untouched; what is not an
// archive, or lacks the entry, is refused by name.

#include "analysis/ZipEntryReplacement.h"

#include "analysis/AnalysisError.h"
#include "analysis/XlsxWorkbook.h"
#include "model/Version.h"
#include "support/TestSupport.h"
#include "support/XlsxParts.h"

#include <QProcess>
#include <gtest/gtest.h>

namespace varnek {
namespace {

// Runs the system's unzip in its quiet test mode, which reads every entry without extracting it.
// The result is true only when the process ended by itself within 30 seconds with exit code 0, so
// a machine without unzip fails the test instead of skipping it.
bool unzipTests(const std::filesystem::path& file) {
    QProcess unzip;
    unzip.start(QStringLiteral("unzip"), {QStringLiteral("-tq"), QString::fromStdString(file.string())});
    return unzip.waitForFinished(30000) && unzip.exitStatus() == QProcess::NormalExit &&
           unzip.exitCode() == 0;
}

TEST(ZipEntryReplacement, TheChecksumIsTheStandardOne) {
    EXPECT_EQ(zipCrc32("123456789"), 0xCBF43926u) << "the published check value of CRC-32";
    // With no input the starting value and the final inversion of CRC-32 cancel out, which gives
    // 0.
    EXPECT_EQ(zipCrc32(""), 0u);
}

TEST(ZipEntryReplacement, WorkbooksNameVarnekAndItsVersionAndStaySound) {
    test::TempDir dir;
    const auto file = dir / "book.xlsx";
    {
        // The inner scope ends the workbook object before the file is read back.
        XlsxWorkbook book(file);
        book.addWorksheet("Pump <1> & 2");
        book.addWorksheet("Pump 3");
        book.close();
    }
    ASSERT_TRUE(unzipTests(file));
    const std::string app = test::xlsxPart(file, "docProps/app.xml");
    EXPECT_NE(app.find("<Application>Varnek</Application>"), std::string::npos) << app;
    char version[24];
    // Minor and revision are padded to two digits and joined, so version 1.2.3 would be looked for
    // as 1.0203.
    std::snprintf(version, sizeof version, "<AppVersion>%d.%02d%02d</AppVersion>", kVersionMajor,
                  kVersionMinor, kVersionRevision);
    EXPECT_NE(app.find(version), std::string::npos) << app;
    EXPECT_NE(app.find("<vt:lpstr>Pump &lt;1&gt; &amp; 2</vt:lpstr><vt:lpstr>Pump 3</vt:lpstr>"),
              std::string::npos)
        << app;
    // The names come back as they stand in the XML, with the entities left in.
    EXPECT_EQ(test::xlsxSheetNames(file), (std::vector<std::string>{"Pump &lt;1&gt; &amp; 2", "Pump 3"}));
    // The directory belongs to this test alone, so a second file in it can only come from writing
    // the workbook.
    for (const auto& entry : std::filesystem::directory_iterator(dir.path()))
        EXPECT_EQ(entry.path().filename(), "book.xlsx") << "a temporary is left";
}

TEST(ZipEntryReplacement, RefusesWhatIsNotAnArchiveOrLacksTheEntry) {
    test::TempDir dir;
    const auto book = dir / "book.xlsx";
    {
        XlsxWorkbook b(book);
        b.addWorksheet("One");
        b.close();
    }
    const auto text = dir / "notes.xlsx";
    // Nine bytes are fewer than a zip end record needs. The name still ends in .xlsx, so the
    // refusal has to come from the content.
    test::writeAll(text, {'n', 'o', 't', ' ', 'a', ' ', 'z', 'i', 'p'});
    struct Case {
        std::filesystem::path from;
        std::string entry;
        std::string reason;
    };
    for (const Case& c : {Case{text, "docProps/app.xml", "it has no zip directory"},
                          Case{book, "docProps/none.xml", "it holds no docProps/none.xml"},
                          Case{dir / "missing.xlsx", "docProps/app.xml", "it cannot be opened"}}) {
        try {
            copyZipReplacingEntry(c.from, dir / "copy.xlsx", c.entry, "x");
            ADD_FAILURE() << c.reason;
        } catch (const AnalysisError& e) {
            const std::string what = e.what();
            EXPECT_NE(what.find(c.from.string()), std::string::npos) << what;
            EXPECT_NE(what.find(c.reason), std::string::npos) << what;
        }
        // All the cases share one target name, so this is checked after each of them.
        EXPECT_FALSE(std::filesystem::exists(dir / "copy.xlsx")) << c.reason;
    }
}

} // namespace
} // namespace varnek
