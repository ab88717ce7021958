// A batch workbook as a real spreadsheet program shows it: converted to PDF with headless LibreOffice,
// each picture is drawn with the aspect ratio of its pixels. Skipped where LibreOffice is not
// installed.

#include "analysis/BatchReport.h"
#include "support/TestSupport.h"

#include <QBuffer>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <gtest/gtest.h>

namespace varnek {
namespace {

QByteArray pngOf(int width, int height) {
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(Qt::darkRed);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

QString office() {
    for (const char* name : {"soffice", "libreoffice"})
        if (const QString path = QStandardPaths::findExecutable(QString::fromLatin1(name)); !path.isEmpty())
            return path;
    return {};
}

/// The content of every FlateDecode stream of `pdf`, and the plain ones as they are.
std::vector<QByteArray> pdfStreams(const QByteArray& pdf) {
    std::vector<QByteArray> streams;
    static const QRegularExpression stream(QStringLiteral("<<(.*?)>>\\s*stream\\r?\\n"),
                                           QRegularExpression::DotMatchesEverythingOption);
    const QString text = QString::fromLatin1(pdf);
    for (const auto& m : stream.globalMatch(text)) {
        const qsizetype begin = m.capturedEnd();
        const qsizetype end = pdf.indexOf("endstream", begin);
        if (end < 0)
            break;
        const QByteArray body = pdf.mid(begin, end - begin);
        if (!m.captured(1).contains(QStringLiteral("FlateDecode"))) {
            streams.push_back(body);
            continue;
        }
        // qUncompress takes the zlib stream after the expected length, which it grows from.
        QByteArray sized(4, '\0');
        const auto hint = static_cast<uint32_t>(body.size() * 64 + 1024);
        for (int i = 0; i < 4; ++i)
            sized[i] = static_cast<char>(hint >> (24 - 8 * i));
        streams.push_back(qUncompress(sized + body));
    }
    return streams;
}

/// Width over height of each image drawn on the pages ("a 0 0 d e f cm /Im Do").
std::vector<double> drawnAspects(const QByteArray& pdf) {
    std::vector<double> aspects;
    static const QRegularExpression draw(
        QStringLiteral("([-\\d.]+) 0 0 ([-\\d.]+) [-\\d.]+ [-\\d.]+ cm\\s*/Im\\w* Do"));
    for (const QByteArray& s : pdfStreams(pdf))
        for (const auto& m : draw.globalMatch(QString::fromLatin1(s)))
            aspects.push_back(m.captured(1).toDouble() / m.captured(2).toDouble());
    return aspects;
}

TEST(BatchWorkbookInLibreOffice, PicturesKeepTheirAspectRatio) {
    const QString soffice = office();
    if (soffice.isEmpty())
        GTEST_SKIP() << "LibreOffice is not installed (Debian: libreoffice-calc-nogui); the workbook's "
                        "pictures were not measured";
    test::TempDir dir;
    BatchReportState state;
    BatchReport report(state);
    BatchReportSettings s;
    s.FileName = (dir / "report.xlsx").string();
    s.PlotRows = 2;
    s.PlotColumns = 2;
    s.Orientation = 2;
    report.confirm(s);
    report.start();
    // A wide picture shown at its own size, a tall one shrunk into its place, a square one.
    const std::vector<std::pair<int, int>> sizes{{400, 200}, {300, 600}, {250, 250}};
    for (const auto& [w, h] : sizes)
        ASSERT_TRUE(report.addPicture(pngOf(w, h), w, h, ScreenMetrics{}, "caption"));
    ASSERT_EQ(report.close(), std::nullopt);

    QProcess convert;
    convert.setWorkingDirectory(QString::fromStdString(dir.path().string()));
    convert.start(soffice, {QStringLiteral("-env:UserInstallation=file://") +
                                QString::fromStdString((dir / "profile").string()),
                            QStringLiteral("--headless"), QStringLiteral("--convert-to"),
                            QStringLiteral("pdf"), QStringLiteral("--outdir"),
                            QString::fromStdString(dir.path().string()), QString::fromStdString(s.FileName)});
    ASSERT_TRUE(convert.waitForFinished(180000)) << "LibreOffice did not finish";
    const auto pdf = test::readAll(dir / "report.pdf");
    ASSERT_FALSE(pdf.empty()) << convert.readAllStandardError().toStdString();
    const std::vector<double> aspects = drawnAspects(
        QByteArray(reinterpret_cast<const char*>(pdf.data()), static_cast<qsizetype>(pdf.size())));
    ASSERT_EQ(aspects.size(), sizes.size());
    for (std::size_t i = 0; i < sizes.size(); ++i) {
        const double wanted = static_cast<double>(sizes[i].first) / sizes[i].second;
        EXPECT_NEAR(aspects[i] / wanted, 1.0, 0.01) << "picture " << i + 1 << ": drawn " << aspects[i];
    }
}

} // namespace
} // namespace varnek
