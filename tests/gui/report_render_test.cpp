// The report as a browser shows it: Debian's Chromium, headless, renders a
// report to a picture that holds the page's text and the map's points.
// Skipped only where Chromium is not installed.

#include "gui_test_support.h"

#include "core/convert/list_conversion.h"
#include "core/convert/report.h"

#include <QImage>
#include <QProcess>
#include <QStandardPaths>

using namespace prevod;
using namespace prevod::testing;

// Writes a list of 200 good lines and one bad one, converts it with the core functions, writes the
// HTML report and has headless Chromium save a screenshot of it, whose pixels are then counted.
// The steps pass files to one another by name in one temporary folder, so their order matters:
// each needs the file the step before has finished. The folder and all in it go with the test
// object.
class ReportRenderTest : public QObject {
    Q_OBJECT

    QTemporaryDir dir;
    QString Path(const char* name) const { return dir.filePath(QLatin1String(name)); }

private slots:
    void chromiumRendersTheReportWithItsMap()
    {
        const QString chromium = QStandardPaths::findExecutable(QStringLiteral("chromium"));
        if (chromium.isEmpty())
            QSKIP("chromium is not installed");
        QFile list(Path("body.txt"));
        QVERIFY(list.open(QIODevice::WriteOnly));
        for (int i = 0; i < 200; ++i)
            list.write(QByteArray::number(1000 + i) + " " + QByteArray::number(640000 + 300 * i) + ".00 "
                + QByteArray::number(1043000 + 500 * i) + ".00\n");
        // "7x0000.00" is no number, so this line alone must fail; the check for one failed line
        // rests on it.
        list.write("9999 7x0000.00 1043000.00\n");
        // Closing writes out what QFile still buffers; InspectList opens the file by its name and
        // could otherwise miss the last lines.
        list.close();
        const std::string input = Path("body.txt").toStdString(), output = Path("body_wgs.txt").toStdString();
        const ListInspection inspection = InspectList(input);
        QVERIFY(inspection.Detection);
        const ListResult result = ConvertList(input, output, inspection, {});
        QCOMPARE(result.Failed, 1u);
        WriteReport(ListReport("test", input, output, inspection, TransformMethod::Own, result),
            Path("protokol.html").toStdString());

        QProcess browser;
        browser.start(chromium,
            { "--headless", "--no-sandbox", "--disable-gpu", "--hide-scrollbars",
                "--user-data-dir=" + Path("profile"), "--window-size=900,1600",
                "--screenshot=" + Path("protokol.png"), "file://" + Path("protokol.html") });
        // False after two minutes or if the browser never started. The picture is read only after
        // the browser has ended.
        QVERIFY(browser.waitForFinished(120000));
        QImage picture(Path("protokol.png"));
        QVERIFY2(!picture.isNull(), browser.readAllStandardError().constData());
        picture = picture.convertToFormat(QImage::Format_RGB32);
        // Not blank: text and lines all over, and the map's blue points.
        int dark = 0, blue = 0;
        for (int y = 0; y < picture.height(); ++y) {
            for (int x = 0; x < picture.width(); ++x) {
                const QColor c = picture.pixelColor(x, y);
                dark += c.lightness() < 128;
                blue += c.blue() > 150 && c.red() < 90 && c.green() < 130;
            }
        }
        QVERIFY2(dark > 5000, qPrintable(QString::number(dark)));
        QVERIFY2(blue > 200, qPrintable(QString::number(blue)));
    }
};

PREVOD_GUI_TEST_MAIN(ReportRenderTest)
#include "report_render_test.moc"
