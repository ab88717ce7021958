/*
 * Reads parts of a written workbook by running the unzip command and picking values out of the XML
 * with regular expressions. The sheet and picture readers all go through xlsxPart, so a part that
 * cannot be read gives them empty text and they return an empty list.
 */
#include "support/XlsxParts.h"

#include <QProcess>
#include <QRegularExpression>

namespace varnek::test {

std::string xlsxPart(const std::filesystem::path& file, const std::string& part) {
    QProcess unzip;
    unzip.start(QStringLiteral("unzip"),
                {QStringLiteral("-p"), QString::fromStdString(file.string()), QString::fromStdString(part)});
    // The wait also fails when unzip cannot be started, so that case, a 30 second timeout and a
    // missing part all return empty text.
    if (!unzip.waitForFinished(30000) || unzip.exitCode() != 0)
        return {};
    return unzip.readAllStandardOutput().toStdString();
}

std::vector<std::string> xlsxSheetNames(const std::filesystem::path& file) {
    const std::string xml = xlsxPart(file, "xl/workbook.xml");
    // Matches only when name is the first attribute; XML escapes in a name are returned undecoded.
    static const QRegularExpression sheet(QStringLiteral("<sheet name=\"([^\"]*)\""));
    std::vector<std::string> names;
    for (const auto& m : sheet.globalMatch(QString::fromStdString(xml)))
        names.push_back(m.captured(1).toStdString());
    return names;
}

std::vector<std::pair<int, int>> xlsxPictureAnchors(const std::filesystem::path& file, int n) {
    const std::string xml = xlsxPart(file, "xl/drawings/drawing" + std::to_string(n) + ".xml");
    static const QRegularExpression from(QStringLiteral(
        "<xdr:from><xdr:col>(\\d+)</xdr:col><xdr:colOff>-?\\d+</xdr:colOff><xdr:row>(\\d+)</xdr:row>"));
    std::vector<std::pair<int, int>> anchors;
    for (const auto& m : from.globalMatch(QString::fromStdString(xml)))
        anchors.emplace_back(m.captured(2).toInt() + 1, m.captured(1).toInt() + 1);
    return anchors;
}

std::vector<PictureAnchor> xlsxPictureExtents(const std::filesystem::path& file, int n) {
    const std::string xml = xlsxPart(file, "xl/drawings/drawing" + std::to_string(n) + ".xml");
    // The whole from/to pair must match in this element order, which makes all eight captures
    // present for each anchor found.
    static const QRegularExpression anchor(QStringLiteral(
        "<xdr:from><xdr:col>(\\d+)</xdr:col><xdr:colOff>(-?\\d+)</xdr:colOff><xdr:row>(\\d+)</xdr:row>"
        "<xdr:rowOff>(-?\\d+)</xdr:rowOff></xdr:from><xdr:to><xdr:col>(\\d+)</xdr:col><xdr:colOff>(-?\\d+)"
        "</xdr:colOff><xdr:row>(\\d+)</xdr:row><xdr:rowOff>(-?\\d+)</xdr:rowOff></xdr:to>"));
    std::vector<PictureAnchor> anchors;
    for (const auto& m : anchor.globalMatch(QString::fromStdString(xml)))
        anchors.push_back({m.captured(1).toInt(), m.captured(2).toLong(), m.captured(3).toInt(),
                           m.captured(4).toLong(), m.captured(5).toInt(), m.captured(6).toLong(),
                           m.captured(7).toInt(), m.captured(8).toLong()});
    return anchors;
}

int occurrences(const std::string& text, const std::string& needle) {
    int n = 0;
    // Continues behind the whole match, so overlapping hits are not counted: "aa" occurs twice in
    // "aaaa".
    for (auto at = text.find(needle); at != std::string::npos; at = text.find(needle, at + needle.size()))
        ++n;
    return n;
}

} // namespace varnek::test
