#pragma once
// The user manual as the help window sees it: its pages (Markdown), their headings with the anchors a
// link names them by, the links between them and a word search over the sections.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace varnek {

/// One heading of a manual page and the text up to the next heading.
struct ManualSection {
    std::string page;   // file name, e.g. "alarms.md"
    std::string anchor; // what "page#anchor" names it by
    std::string title;  // the heading as written
    int level = 1;      // 1 for "#", 2 for "##" ...
    std::string text;   // the body text below the heading
};

/// Where a link points: a page and, optionally, an anchor on it. A link to another kind of file (a
/// picture) keeps its path, resolved against the linking page's folder.
struct ManualLink {
    std::string page;
    std::string anchor;
};

/// The anchor a heading gets: lower case, spaces to "-", every other character except letters, digits,
/// "-" and "_" dropped (the usual form for Markdown headings).
std::string headingAnchor(std::string_view title);

/// Splits a link target ("plots.md#cursors", "#cursors", "../screenshots/a.png") written on `fromPage`
/// into page and anchor; "" names `fromPage` itself and "dir/../" steps are folded.
ManualLink resolveManualLink(std::string_view target, std::string_view fromPage);

/// True for targets outside the manual (web addresses, mail).
bool isExternalLink(std::string_view target);

class ManualIndex {
public:
    /// Adds a page: its headings (not those inside fenced code) and links. Later anchors that repeat an
    /// earlier one on the same page get "-1", "-2" ... as the Markdown renderers do.
    void addPage(std::string name, std::string_view markdown);

    const std::vector<ManualSection>& sections() const { return sections_; }
    /// The pages in the order they were added.
    const std::vector<std::string>& pages() const { return pages_; }
    /// The section `anchor` of `page`; an empty anchor names the page's first section. Null when absent.
    const ManualSection* find(std::string_view page, std::string_view anchor = {}) const;

    /// Sections whose title or text holds every word of `words` (case does not matter), in manual order.
    std::vector<const ManualSection*> search(std::string_view words) const;

    /// Every link of every page that names no page or section of the manual, as "page: target". Links
    /// to other files are checked with `fileExists` (given the resolved path).
    std::vector<std::string> brokenLinks(const std::function<bool(const std::string&)>& fileExists) const;

private:
    struct Link {
        std::string page;
        std::string target;
    };
    std::vector<std::string> pages_;
    std::vector<ManualSection> sections_;
    std::vector<Link> links_;
};

} // namespace varnek
