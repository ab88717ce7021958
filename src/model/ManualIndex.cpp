/*
 * Breaks Markdown pages into sections and links, then answers lookups, word searches and a check
 * for broken links from them. addPage does all the reading of the text: outside fenced code a
 * heading opens a new section and other lines are scanned for links, while body lines, fenced ones
 * included, are added to the open section. find, search and brokenLinks only read what addPage
 * stored, so the pages must be added before links between them are checked. Section pointers
 * handed out point into sections_ and may dangle after another addPage.
 */
#include "model/ManualIndex.h"

#include "model/TextHelpers.h"

#include <algorithm>
#include <cctype>
#include <sstream>

namespace varnek {

namespace {

bool isFence(std::string_view line) {
    const std::string_view t = trim(line);
    return t.starts_with("```") || t.starts_with("~~~");
}

/// The level of a Markdown heading line ("## Title" is 2), 0 for any other line.
int headingLevel(std::string_view line) {
    // A space must follow one to six # marks: "## Title" gives 2, while "##Title", a bare "##" and
    // seven marks give 0.
    std::size_t n = 0;
    while (n < line.size() && line[n] == '#')
        ++n;
    if (n == 0 || n > 6 || n >= line.size() || line[n] != ' ')
        return 0;
    return static_cast<int>(n);
}

/// The heading's words as the reader sees them: no closing "#"s, no code marks.
std::string headingTitle(std::string_view line, int level) {
    // For "## Use `x` ##" the level cuts the opening marks, the loop the closing ones, and the
    // result is "Use x".
    std::string_view t = trim(line.substr(static_cast<std::size_t>(level)));
    while (!t.empty() && t.back() == '#')
        t.remove_suffix(1);
    std::string title(trim(t));
    std::erase(title, '`');
    return title;
}

/// The line without `inline code`, so that code showing link syntax is not taken for a link.
std::string withoutCodeSpans(std::string_view line) {
    std::string out;
    bool inCode = false;
    for (char c : line) {
        if (c == '`')
            inCode = !inCode;
        else if (!inCode)
            out += c;
    }
    return out;
}

/// The targets of the inline links and pictures of a line: "[text](target)" and "![alt](target)".
std::vector<std::string> linkTargets(std::string_view line) {
    std::vector<std::string> targets;
    std::size_t at = 0;
    while ((at = line.find("](", at)) != std::string_view::npos) {
        const std::size_t start = at + 2;
        const std::size_t end = line.find(')', start);
        if (end == std::string_view::npos)
            break;
        std::string_view target = trim(line.substr(start, end - start));
        // A title after the address ("a.md \"Title\"") is not part of it.
        if (const std::size_t space = target.find(' '); space != std::string_view::npos)
            target = target.substr(0, space);
        if (!target.empty())
            targets.emplace_back(target);
        // Searching on from the closing bracket finds both targets of a picture inside a link:
        // "[![alt](p.png)](a.md)" gives p.png, then a.md.
        at = end;
    }
    return targets;
}

// The first argument must already be lower case; only the word is converted here, so search lowers
// a section once for all its words.
bool containsNoCase(const std::string& haystackLower, std::string_view word) {
    return haystackLower.find(toLower(word)) != std::string::npos;
}

/// "a/b/../c" is "a/c", "./a" is "a"; leading ".." steps stay.
std::string foldPath(std::string_view path) {
    std::vector<std::string> parts;
    std::size_t start = 0;
    // The <= lets the piece after the last slash, or an empty path, take one more pass, which ends
    // the loop because start then lies beyond the size.
    while (start <= path.size()) {
        std::size_t slash = path.find('/', start);
        if (slash == std::string_view::npos)
            slash = path.size();
        const std::string_view part = path.substr(start, slash - start);
        if (part == "..") {
            // A ".." cancels a named folder but not another "..", so "../../a.md" keeps both
            // steps.
            if (!parts.empty() && parts.back() != "..")
                parts.pop_back();
            else
                parts.emplace_back(part);
        } else if (!part.empty() && part != ".") {
            parts.emplace_back(part);
        }
        start = slash + 1;
    }
    std::string out;
    for (const std::string& p : parts)
        out += (out.empty() ? "" : "/") + p;
    return out;
}

} // namespace

std::string headingAnchor(std::string_view title) {
    std::string anchor;
    for (char c : trim(title)) {
        // std::isalnum and std::tolower need a non-negative value, which a plain char above 0x7F
        // may not be. Bytes from 0x80 up are kept so that UTF-8 letters survive. "Digital I/O
        // configuration" becomes "digital-io-configuration".
        const auto u = static_cast<unsigned char>(c);
        if (c == ' ')
            anchor += '-';
        else if (std::isalnum(u) || c == '-' || c == '_' || u >= 0x80)
            anchor += static_cast<char>(std::tolower(u));
    }
    return anchor;
}

bool isExternalLink(std::string_view target) {
    return target.find("://") != std::string_view::npos || target.starts_with("mailto:");
}

ManualLink resolveManualLink(std::string_view target, std::string_view fromPage) {
    ManualLink link;
    const std::size_t hash = target.find('#');
    // Without a # the count is npos and substr takes the whole target.
    const std::string_view path = target.substr(0, hash);
    if (hash != std::string_view::npos)
        link.anchor = std::string(target.substr(hash + 1));
    if (path.empty()) {
        link.page = std::string(fromPage);
        return link;
    }
    const std::size_t slash = fromPage.rfind('/');
    // The folder keeps its slash so that the path can be appended directly: "../img/a.png" on
    // "manual/plots.md" becomes "manual/../img/a.png" and folds to "img/a.png".
    const std::string_view folder =
        slash == std::string_view::npos ? std::string_view{} : fromPage.substr(0, slash + 1);
    link.page = foldPath(std::string(folder) + std::string(path));
    return link;
}

void ManualIndex::addPage(std::string name, std::string_view markdown) {
    pages_.push_back(name);
    std::istringstream lines{std::string(markdown)};
    std::string line;
    bool inFence = false;
    // Null until the page's first heading: text above it joins no section, not even the previous
    // page's last one, though its links are still collected.
    ManualSection* current = nullptr;
    std::vector<std::string> anchorsOfPage;
    while (std::getline(lines, line)) {
        line = std::string(withoutTrailingCr(line));
        if (isFence(line)) {
            inFence = !inFence;
        } else if (!inFence) {
            if (const int level = headingLevel(line); level > 0) {
                ManualSection section;
                section.page = name;
                section.level = level;
                section.title = headingTitle(line, level);
                const std::string base = headingAnchor(section.title);
                section.anchor = base;
                // Each candidate is checked against the anchors already given on this page. With
                // the headings "Setup", "Setup 1" and "Setup", the third finds "setup" and
                // "setup-1" taken and gets "setup-2".
                for (int n = 1; std::ranges::count(anchorsOfPage, section.anchor) > 0; ++n)
                    section.anchor = base + "-" + std::to_string(n);
                anchorsOfPage.push_back(section.anchor);
                sections_.push_back(std::move(section));
                // push_back may move the sections, so the pointer is taken again after each one.
                current = &sections_.back();
                continue;
            }
            for (std::string& target : linkTargets(withoutCodeSpans(line)))
                links_.push_back({name, std::move(target)});
        }
        if (current)
            current->text += line + "\n";
    }
}

const ManualSection* ManualIndex::find(std::string_view page, std::string_view anchor) const {
    // The first match in the order of adding wins. A page without headings has no section, so even
    // an empty anchor finds nothing there.
    for (const ManualSection& s : sections_)
        if (s.page == page && (anchor.empty() || s.anchor == anchor))
            return &s;
    return nullptr;
}

std::vector<const ManualSection*> ManualIndex::search(std::string_view words) const {
    std::vector<std::string> wanted;
    std::istringstream in{std::string(words)};
    for (std::string w; in >> w;)
        wanted.push_back(w);
    std::vector<const ManualSection*> found;
    // all_of is true for an empty list, so without this return a blank query would match every
    // section.
    if (wanted.empty())
        return found;
    for (const ManualSection& s : sections_) {
        // The newline keeps a word from matching across the end of the title and the start of the
        // text. Words match as parts of longer ones, so "limit" finds "limits".
        const std::string haystack = toLower(s.title + "\n" + s.text);
        if (std::ranges::all_of(wanted, [&](const std::string& w) { return containsNoCase(haystack, w); }))
            found.push_back(&s);
    }
    return found;
}

std::vector<std::string>
ManualIndex::brokenLinks(const std::function<bool(const std::string&)>& fileExists) const {
    std::vector<std::string> broken;
    for (const Link& l : links_) {
        if (isExternalLink(l.target))
            continue;
        const ManualLink to = resolveManualLink(l.target, l.page);
        // Links to .md pages are answered from the index alone, so a page that was not added
        // counts as broken even if its file exists. Other files must exist and may carry no
        // anchor.
        const bool resolves = endsWithNoCase(to.page, ".md") ? find(to.page, to.anchor) != nullptr
                                                             : to.anchor.empty() && fileExists(to.page);
        if (!resolves)
            broken.push_back(l.page + ": " + l.target);
    }
    return broken;
}

} // namespace varnek
