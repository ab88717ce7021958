/*
 * Checks the manual's index in two stages: first on small pages built in the test, then on the
 * real Markdown files in VARNEK_MANUAL_DIR. Pages go into a ManualIndex through addPage, which
 * splits them into sections with anchors; find, search and brokenLinks then work on those
 * sections. The checks on real pages tie the code and the documentation together, so renaming a
 * heading, page or help topic on one side alone makes them fail.
 */
#include "model/ManualIndex.h"

#include "model/HelpTopics.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <regex>
#include <sstream>
#include <string>

namespace varnek {
namespace {

// Letters become lower case, spaces become hyphens and other punctuation is dropped, while hyphens
// and underscores stay. Blanks at the ends do not turn into hyphens: "  F1, What's This?  " gives
// "f1-whats-this".
TEST(ManualIndex, AnchorsFollowTheUsualMarkdownForm) {
    const struct {
        const char* title;
        const char* anchor;
    } cases[] = {
        {"The main window", "the-main-window"},
        {"Digital I/O Configuration", "digital-io-configuration"},
        {"Save As: backup and export", "save-as-backup-and-export"},
        {"varnek-cli", "varnek-cli"},
        {"  F1, What's This?  ", "f1-whats-this"},
        {"snake_case kept", "snake_case-kept"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(headingAnchor(c.title), c.anchor) << c.title;
}

// Four headings count here. The # line inside the code fence and #hashtag, which has no space
// after the mark, do not. Closing # marks and backticks are removed from a title, and the CRLF
// line ends must not reach titles or anchors.
TEST(ManualIndex, ReadsHeadingsButNotThoseInCode) {
    ManualIndex index;
    index.addPage("a.md",
                  "# Page A\r\nintro\r\n## Alarms\r\ntext one\r\n```sh\r\n# not a heading\r\n```\r\n"
                  "## Alarms\r\ntext two\r\n### `varnek-cli` tools ###\r\n#hashtag is no heading\r\n");
    // ASSERT, because s[0] to s[3] are indexed below.
    ASSERT_EQ(index.sections().size(), 4u);
    const auto& s = index.sections();
    EXPECT_EQ(s[0].anchor, "page-a");
    EXPECT_EQ(s[0].level, 1);
    EXPECT_EQ(s[1].anchor, "alarms");
    EXPECT_EQ(s[2].anchor, "alarms-1") << "a repeated heading gets a number";
    EXPECT_EQ(s[3].title, "varnek-cli tools");
    EXPECT_EQ(s[3].anchor, "varnek-cli-tools");
    EXPECT_EQ(s[3].level, 3);
    EXPECT_NE(s[1].text.find("# not a heading"), std::string::npos) << "code stays in the text";
    // Without an anchor, find gives the page's first section. It returns a pointer to the element
    // held by the index itself, not to a copy, and null for an unknown page or anchor.
    EXPECT_EQ(index.find("a.md"), &s[0]);
    EXPECT_EQ(index.find("a.md", "alarms-1"), &s[2]);
    EXPECT_EQ(index.find("a.md", "nothing"), nullptr);
    EXPECT_EQ(index.find("b.md"), nullptr);
}

// A path is taken relative to the folder of the page holding the link. From sub/alarms.md the ..
// cancels sub and leaves screenshots/a.png; from alarms.md there is no folder to cancel, so the ..
// stays. A bare #cursors keeps the page it is on.
TEST(ManualIndex, ResolvesLinksAgainstThePageTheyAreOn) {
    const struct {
        const char* target;
        const char* from;
        const char* page;
        const char* anchor;
    } cases[] = {
        {"plots.md#cursors", "index.md", "plots.md", "cursors"},
        {"#cursors", "plots.md", "plots.md", "cursors"},
        {"plots.md", "index.md", "plots.md", ""},
        {"../screenshots/a.png", "alarms.md", "../screenshots/a.png", ""},
        {"../screenshots/a.png", "sub/alarms.md", "screenshots/a.png", ""},
        {"./b/../c.md#x", "index.md", "c.md", "x"},
    };
    for (const auto& c : cases) {
        const ManualLink link = resolveManualLink(c.target, c.from);
        EXPECT_EQ(link.page, c.page) << c.target;
        EXPECT_EQ(link.anchor, c.anchor) << c.target;
    }
    EXPECT_TRUE(isExternalLink("https://example.org/x"));
    // A scheme name after the # does not make a link external.
    EXPECT_FALSE(isExternalLink("plots.md#https"));
}

// index.md links to plots.md before that page is added, so links can be checked only once all
// pages are in. The web link and the link inside backticks are not reported.
TEST(ManualIndex, FindsBrokenLinksAndPictures) {
    ManualIndex index;
    index.addPage("index.md", "# Contents\n[Plots](plots.md) [Cursors](plots.md#cursors) "
                              "[gone](plots.md#gone) [missing](missing.md)\n"
                              "![ok](../pictures/ok.png) ![lost](../pictures/lost.png) [web](https://x.org)\n"
                              "`[not a link](nowhere.md)`\n");
    index.addPage("plots.md",
                  "# Plots\n## Cursors\n[back](index.md#contents) [self](#cursors) [bad](#none)\n");
    // The callback gets the resolved path, relative to the manual's folder.
    const auto exists = [](const std::string& path) { return path == "../pictures/ok.png"; };
    // Reports come in page order, then in link order, and name the target as written: "#none"
    // rather than "plots.md#none".
    const std::vector<std::string> expected{"index.md: plots.md#gone", "index.md: missing.md",
                                            "index.md: ../pictures/lost.png", "plots.md: #none"};
    EXPECT_EQ(index.brokenLinks(exists), expected);
}

TEST(ManualIndex, SearchNeedsEveryWordInTitleOrText) {
    ManualIndex index;
    index.addPage("a.md",
                  "# Alarms\nThe alarm LOG keeps events.\n## Relay module\nPulses outputs on alarm.\n");
    // Joins the titles found, in result order, so one comparison covers both the hits and their
    // order.
    const auto titles = [&](const char* words) {
        std::string out;
        for (const ManualSection* s : index.search(words))
            out += s->title + ";";
        return out;
    };
    // Words match without regard to case and inside longer words, so "alarm" finds "Alarms".
    // "relay pulses" has one word in the title and one in the text; the Alarms section is not
    // found, so a section's text stops at the next heading even when that one is deeper. A blank
    // query finds nothing.
    EXPECT_EQ(titles("alarm"), "Alarms;Relay module;");
    EXPECT_EQ(titles("Log  alarm"), "Alarms;");
    EXPECT_EQ(titles("relay pulses"), "Relay module;");
    EXPECT_EQ(titles("printer"), "");
    EXPECT_EQ(titles("   "), "");
}

// A window class without a help topic, such as QDialog, gives a result that tests false.
TEST(HelpTopics, FindsWindowsWithOrWithoutTheirNamespace) {
    ASSERT_TRUE(helpTopicFor("varnek::frmConfig"));
    EXPECT_EQ(helpTopicFor("varnek::frmConfig")->anchor, "trevlin-configuration");
    EXPECT_EQ(helpTopicFor("frmGraphics")->page, "station.md");
    EXPECT_FALSE(helpTopicFor("QDialog"));
}

// --- the manual in docs/manual -------------------------------------------------------------------------

std::string readFile(const std::filesystem::path& path) {
    // Binary mode keeps CRLF line ends as stored. A file that cannot be opened gives an empty
    // string.
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Looks at the folder itself, not at subfolders, and adds pages under their bare file names, the
// form that links between them use. The directory iterator's order is unspecified, so nothing may
// depend on the page order.
ManualIndex theManual() {
    ManualIndex index;
    for (const auto& entry : std::filesystem::directory_iterator(VARNEK_MANUAL_DIR))
        if (entry.path().extension() == ".md")
            index.addPage(entry.path().filename().string(), readFile(entry.path()));
    return index;
}

TEST(TheManual, EveryLinkAndPictureResolves) {
    const ManualIndex manual = theManual();
    // Without this check an empty folder would pass, since no pages means no broken links.
    ASSERT_NE(manual.find(std::string(kManualStartPage)), nullptr);
    const auto exists = [](const std::string& path) {
        return std::filesystem::is_regular_file(std::filesystem::path(VARNEK_MANUAL_DIR) / path);
    };
    EXPECT_EQ(manual.brokenLinks(exists), std::vector<std::string>{});
}

// Works in both directions: each entry of kHelpTopics must lead to an existing section, and each
// page must be reachable from the start page.
TEST(TheManual, EveryWindowsSectionExistsAndEveryPageIsLinkedFromTheContents) {
    const ManualIndex manual = theManual();
    for (const HelpTopic& t : kHelpTopics) {
        EXPECT_NE(manual.find(t.page, t.anchor), nullptr) << t.window << " -> " << t.page << "#" << t.anchor;
    }
    const std::string contents = readFile(std::filesystem::path(VARNEK_MANUAL_DIR) / kManualStartPage);
    for (const std::string& page : manual.pages()) {
        if (page == kManualStartPage)
            continue;
        // The closing bracket is left out of the search text so that "](plots.md)" and
        // "](plots.md#cursors)" both count as a link to plots.md.
        EXPECT_NE(contents.find("](" + page), std::string::npos) << page << " is not in the contents";
    }
}

TEST(TheManual, NamesControlsAsTheOperatorSeesThem) {
    // No accelerator marks ("&OK") and no names of controls from the code (cmdSpecCursor, lblGauge ...).
    const std::regex accelerator("&[A-Za-z0-9]");
    // The capital after the prefix separates control names from plain words: "lblGauge" matches,
    // "frames" and "option" do not. The word boundary keeps a prefix in the middle of a word from
    // matching.
    const std::regex controlName("\\b(cmd|cwb|cws|lbl|LBL|txt|grid|mnu|opt|pic|frame|frm)[A-Z][A-Za-z0-9]*");
    for (const auto& entry : std::filesystem::directory_iterator(VARNEK_MANUAL_DIR)) {
        if (entry.path().extension() != ".md")
            continue;
        std::istringstream lines(readFile(entry.path()));
        int number = 0;
        for (std::string line; std::getline(lines, line);) {
            ++number;
            std::smatch m;
            // ADD_FAILURE does not stop the test, so one run lists all offending lines, with the
            // first match of each pattern per line. The match refers into line and must be used
            // before the next getline.
            if (std::regex_search(line, m, accelerator))
                ADD_FAILURE() << entry.path().filename() << ":" << number << " accelerator mark " << m.str();
            if (std::regex_search(line, m, controlName))
                ADD_FAILURE() << entry.path().filename() << ":" << number << " control name " << m.str();
        }
    }
}

} // namespace
} // namespace varnek
