/*
 * Checks the exact text a report builder produces and the function that writes such text to disk.
 * Builder calls chain and append to one string, while a column counted from 1 marks where the next
 * character goes. A tab pads up to its column, or starts a new line when that column is already
 * passed. The file tests work in a temporary directory and read the bytes back.
 */
#include "model/TextReport.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>
#include <stdexcept>
#include <string>
#include <vector>

namespace varnek {
namespace {

TEST(TextReport, LinesEndWithCrLf) {
    TextReport r;
    r.line("first").line().line(" ");
    r.text("a").text("b").endLine();
    EXPECT_EQ(r.str(), "first\r\n\r\n \r\nab\r\n");
}

TEST(TextReport, TabStartsNextItemAtColumn) {
    TextReport r;
    // "1" leaves the column at 2, so tab(10) adds 8 spaces; "Name" then ends at column 13, and
    // tab(32) adds 18.
    r.tab(1).text("1").tab(10).text("Name").tab(32).text("(x)").endLine();
    EXPECT_EQ(r.str(), "1        Name                  (x)\r\n");
}

TEST(TextReport, TabZeroAndNegativeCountAsColumnOne) {
    TextReport r;
    r.tab(0).text("a").endLine();
    r.tab(-3).text("b").endLine();
    EXPECT_EQ(r.str(), "a\r\nb\r\n");
}

TEST(TextReport, TabAtCurrentColumnAddsNothing) {
    TextReport r;
    // Four characters leave the column at 5, which is already the target; wrapping here would
    // break items that just touch.
    r.text("abcd").tab(5).text("e");
    EXPECT_EQ(r.str(), "abcde");
    EXPECT_EQ(r.column(), 6);
}

TEST(TextReport, TabBehindTheLineWrapsToNewLine) {
    TextReport r;
    // Ten characters leave the column at 11, so column 5 can only be reached on a new line, after
    // four spaces.
    r.text("0123456789").tab(5).text("x").endLine();
    EXPECT_EQ(r.str(), "0123456789\r\n    x\r\n");

    TextReport back;
    back.text("ab").tab(1).text("c").endLine();
    EXPECT_EQ(back.str(), "ab\r\nc\r\n");
}

TEST(TextReport, ColumnsCountFromTheLastLineEnd) {
    TextReport r;
    // The line end must reset the column to 1; if the 17 characters still counted, tab(3) would
    // wrap and leave an empty line.
    r.line("a long first line");
    EXPECT_EQ(r.column(), 1);
    r.tab(3).text("x");
    EXPECT_EQ(r.str(), "a long first line\r\n  x");
}

TEST(WriteTextFile, WritesBytesUnchanged) {
    test::TempDir dir;
    // The text mixes CR LF with bytes that are not valid UTF-8 and has no final line end, so any
    // line-end or character conversion would change it.
    const std::string text = "line\r\n\xB0\xE9\x80\r\nno end";
    writeTextFile(dir / "r.txt", text);
    const std::vector<unsigned char> bytes = test::readAll(dir / "r.txt");
    EXPECT_EQ(std::string(bytes.begin(), bytes.end()), text);

    writeTextFile(dir / "r.txt", "x");
    EXPECT_EQ(test::readAll(dir / "r.txt").size(), 1u); // replaced, not appended
}

TEST(WriteTextFile, FailureNamesFileAndReason) {
    test::TempDir dir;
    // The directory "missing" is not created, so opening the file fails and the system's own
    // reason has to reach the message.
    const auto target = dir / "missing" / "r.txt";
    try {
        writeTextFile(target, "x");
        FAIL() << "expected an error";
    } catch (const std::runtime_error& e) {
        const std::string what = e.what();
        EXPECT_NE(what.find(target.string()), std::string::npos) << what;
        EXPECT_NE(what.find("No such file"), std::string::npos) << what;
    }
}

} // namespace
} // namespace varnek
