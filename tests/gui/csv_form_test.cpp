// The bulk conversion dialog as a user drives it: the direction, the file
// picked in the file dialog, the proposed folder and name, the list of name
// fields, and Start with its messages, its cursor and the files it writes.

#include "gui_test_support.h"

#include "gui/csv_form.h"
#include "gui/program_windows.h"
#include "gui/settings.h"

#include <QComboBox>
#include <QListWidget>
#include <QProgressBar>
#include <QRadioButton>
#include <QTemporaryDir>

#include <fstream>
#include <memory>

using namespace prevod;
using namespace prevod::testing;

namespace {

// Answers the file dialog with the next prepared path, and records filters.
class PreparedFiles final : public FileChooser {
public:
    // The filter is recorded before the answer is chosen, so a cancelled dialog leaves its filter
    // too. With no answer left the result is an empty string, which the form takes as a cancelled
    // choice.
    QString ChooseFile(QWidget*, const QString& filter) override
    {
        filters << filter;
        return answers.isEmpty() ? QString() : answers.takeFirst();
    }
    QStringList answers;
    QStringList filters;
};

const char* const kCsv = "Version 2\r\nVersion 2\r\nZoneOffset:,0.000000\r\n\"Type\",\"Name\"\r\n"
                         "W,Kostel,50.5,14.5,6,15,99,9,5,7,,18,Default Color,S+N,245,0\r\n"
                         "W,Most,49.2,16.6,6,15,99,9,5,7,,18,Default Color,S+N,300,0\r\n";

// Binary mode keeps each CR LF as written. The stream is a temporary that closes at the end of the
// statement, so the form finds the complete file.
void WriteFile(const QString& path, const std::string& text)
{
    std::ofstream(path.toStdString(), std::ios::binary) << text;
}

} // namespace

class CsvFormTest : public QObject {
    Q_OBJECT

    std::unique_ptr<ProgramWindows> windows;
    // The windows are given this object itself, not a copy: a test sets the answers before a click
    // and reads the filters after it. init therefore assigns to it and does not replace it.
    PreparedFiles files;
    // One folder serves all the tests of the class, so files of an earlier test may still be
    // there. A run that meets them asks before replacing them, and a freshly cleared Recorded()
    // answers yes.
    QTemporaryDir dir;
    // Points into the object that windows owns, so it has to be set again whenever windows is
    // replaced.
    TFormCSV_SHP* form = nullptr;

    QString Path(const QString& name) const { return dir.path() + QLatin1Char('/') + name; }

    // The assignment drops answers that were not used, so the click gets exactly this path.
    // Nothing checks here that the file exists; several tests choose paths that do not.
    void Choose(const QString& path)
    {
        files.answers = { path };
        Click(form, "BOpen");
    }

    // Start, and the run on its worker thread to its end.
    void Start()
    {
        Click(form, "BStart");
        // The wait keeps the event loop turning, which the form needs to learn that its worker has
        // ended. When Start was refused, nothing runs and the wait ends at once.
        QTRY_VERIFY_WITH_TIMEOUT(!form->Running(), 60000);
    }

    // A waypoint file long enough to be cancelled: the run looks at Cancel
    // every 65,536 points.
    void WriteLongCsv(const QString& name)
    {
        std::string csv = "Version 2\r\nVersion 2\r\nZoneOffset:,0.000000\r\n\"Type\",\"Name\"\r\n";
        // 300,000 points give the run four looks at Cancel, the last after 262,144 points, so a
        // click made right after the start is seen well before the end.
        for (int i = 0; i < 300000; ++i)
            csv += "W,P,50.5,14.5,6,15,99,9,5,7,,18,Default Color,S+N,245,0\r\n";
        WriteFile(Path(name), csv);
    }

    // A file that cannot be opened gives a text of its own, so a layer that has vanished is not
    // equal to one that is there or to an empty one.
    QByteArray Bytes(const QString& name) const
    {
        QFile file(Path(name));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(missing)");
    }

    // Writes body.csv anew each time, since other tests leave a long file under that name. The
    // format chosen in CBFormat decides whether shapefiles or body.gpkg come out. A question about
    // existing files is recorded under asked and not under shown, so layers left by an earlier
    // test do not fail the check.
    void MakeLayers()
    {
        WriteFile(Path("body.csv"), kCsv);
        Choose(Path("body.csv"));
        Start();
        QVERIFY(Recorded().shown.empty());
    }

private slots:
    void init()
    {
        // Each test starts with shapefiles, whatever the one before chose.
        UserSettings().remove(QStringLiteral("csv2shpFormat"));
        // The setting is removed above and the records are cleared before the windows are built,
        // since a new form takes its format from the settings. The form is shown because the tests
        // ask what is visible, and a child of a hidden window never is.
        Recorded().Clear();
        files = PreparedFiles();
        windows = std::make_unique<ProgramWindows>(Recorded(), files);
        form = &windows->FormCSV_SHP;
        form->show();
    }

    // Destroys the windows after each test. They use files, which is declared after them and so
    // would be destroyed first if they were left to the destructor of the class.
    void cleanup() { windows.reset(); }

    void startsInTheCsvDirection()
    {
        QCOMPARE(form->windowTitle(), QString("Převod CSV na SHP"));
        QVERIFY(Find<QRadioButton>(form, "RB_cs")->isChecked());
        QVERIFY(!Find<QRadioButton>(form, "RB_sc")->isChecked());
        QCOMPARE(LabelText(form, "LabelOpen"), QString("CSV soubor:"));
        QVERIFY(!Find<QWidget>(form, "LB")->isVisible());
        QVERIFY(!Find<QWidget>(form, "LNazev")->isVisible());
        QVERIFY(!Find<QLineEdit>(form, "CestaK")->isEnabled());
        // GPX files beside CSV files: both together first, then each alone.
        QCOMPARE(
            form->OpenDialogFilter(), QString("Soubory GPS|*.csv;*.gpx|Soubory CSV|*.csv|Soubory GPX|*.gpx"));
        // No answer is prepared, so this is a cancelled dialog that leaves nothing but its filter.
        Click(form, "BOpen");
        // The form keeps its filter with bars and semicolons, while Qt wants the patterns in
        // brackets, separated by spaces, and the entries by two semicolons. The first entry is the
        // one preselected, hence the order.
        QCOMPARE(files.filters,
            QStringList { "Soubory GPS (*.csv *.gpx);;Soubory CSV (*.csv);;Soubory GPX (*.gpx)" });
        QCOMPARE(files.filters.constFirst().split(";;").at(1), QString("Soubory CSV (*.csv)"));
    }

    void gpxBecomesTwoLayers()
    {
        WriteFile(Path("vylet.gpx"),
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
            "<gpx version=\"1.1\" creator=\"app\" xmlns=\"http://www.topografix.com/GPX/1/1\">\n"
            "<wpt lat=\"50.5\" lon=\"14.5\"><name>Kostel</name></wpt>\n"
            "<trk><name>Cesta</name><trkseg><trkpt lat=\"49.2\" lon=\"16.6\"/>"
            "<trkpt lat=\"49.3\" lon=\"16.7\"/></trkseg></trk>\n</gpx>\n");
        Choose(Path("vylet.gpx"));
        QCOMPARE(EditText(form, "EnazevB"), QString("vylet"));
        QTest::keyClick(Find<QWidget>(form, "BStart"), Qt::Key_Return);
        QTRY_VERIFY(!form->Running());
        QVERIFY(Recorded().shown.empty());
        // One waypoint and two track points make three records. A point shapefile has a header of
        // 100 bytes and 28 bytes for each point, 8 for the record header and 20 for the type and
        // the two coordinates, so 184 bytes are expected.
        QCOMPARE(QFileInfo(Path("vylet_jtsk.shp")).size(), 100 + 3 * 28);
        QCOMPARE(QFileInfo(Path("vylet_wgs.shp")).size(), 100 + 3 * 28);
        std::ifstream cpg(Path("vylet_jtsk.cpg").toStdString());
        std::string codePage;
        std::getline(cpg, codePage);
        QCOMPARE(QString::fromStdString(codePage), QString("UTF-8"));
        QVERIFY(!windows->MainForm.DbfJtsk->IsOpen);
        QVERIFY(QGuiApplication::overrideCursor() == nullptr);
    }

    void badGpxPointIsShownWithItsLineAndThePointsBeforeStay()
    {
        WriteFile(Path("vylet.gpx"),
            "<gpx version=\"1.1\" xmlns=\"http://www.topografix.com/GPX/1/1\">\n"
            "<wpt lat=\"50.5\" lon=\"14.5\"><name>Kostel</name></wpt>\n"
            "<wpt lat=\"49.2\"><name>Most</name></wpt>\n</gpx>\n");
        Choose(Path("vylet.gpx"));
        Start();
        // The layers hold the point before it, and the dialog says so.
        QCOMPARE(Recorded().Errors(),
            QStringList { "Soubor GPX nelze přečíst: " + Path("vylet.gpx")
                + ": řádek 3: <wpt> bez atributu lon.\n\nVrstvy teď obsahují 1 bod před touto chybou, zbytek "
                  "souboru nebyl převeden." });
        QCOMPARE(QFileInfo(Path("vylet_wgs.shp")).size(), 100 + 28);
        QVERIFY(!windows->MainForm.DbfWgs->IsOpen);
        QVERIFY(QGuiApplication::overrideCursor() == nullptr);
    }

    // The name proposed ends at the first dot and not at the last, so "moje.body.csv" gives
    // "moje"; a file without a dot gives an empty name. The folder keeps its closing slash, as the
    // name is put straight after it.
    void choosingAFileProposesFolderAndName_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("folder");
        QTest::addColumn<QString>("name");
        QTest::newRow("plain") << "/data/body.csv"
                               << "/data/"
                               << "body";
        QTest::newRow("two dots") << "/data/moje.body.csv"
                                  << "/data/"
                                  << "moje";
        QTest::newRow("no dot") << "/data/body"
                                << "/data/"
                                << "";
    }

    void choosingAFileProposesFolderAndName()
    {
        QFETCH(QString, file);
        QFETCH(QString, folder);
        QFETCH(QString, name);
        Choose(file);
        QCOMPARE(EditText(form, "CestaK"), file);
        QCOMPARE(EditText(form, "CestaSHP"), folder);
        QCOMPARE(EditText(form, "EnazevB"), name);
        // The focus goes to BStart so that Enter starts the run. A window that is not active has
        // no focus to give, and on such a display the check is passed over.
        QVERIFY(Find<QWidget>(form, "BStart")->hasFocus() || !form->isActiveWindow());
    }

    void cancellingTheFileDialogChangesNothing()
    {
        Choose("/data/body.csv");
        files.answers.clear();
        Click(form, "BOpen");
        QCOMPARE(EditText(form, "CestaK"), QString("/data/body.csv"));
    }

    void switchingDirectionEmptiesTextsAndChangesCaptions()
    {
        // The texts are filled first; otherwise the checks that the switch empties them would pass
        // on a form that had done nothing.
        Choose("/data/body.csv");
        QTest::mouseClick(Find<QRadioButton>(form, "RB_sc"), Qt::LeftButton);
        QVERIFY(!Find<QRadioButton>(form, "RB_cs")->isChecked());
        QCOMPARE(EditText(form, "CestaK"), QString());
        QCOMPARE(EditText(form, "CestaSHP"), QString());
        QCOMPARE(EditText(form, "EnazevB"), QString());
        QCOMPARE(LabelText(form, "LabelOpen"), QString("Bodový SHP soubor:"));
        QCOMPARE(LabelText(form, "LabelCesta"), QString("Cesta k vyslednemu CSV:"));
        QCOMPARE(LabelText(form, "Lbody"), QString("Název CSV souboru:"));
        QCOMPARE(form->OpenDialogFilter(),
            QString("Soubory shapefile a GeoPackage|*.shp;*.gpkg|Soubory shapefile|*.shp|Soubory "
                    "GeoPackage|*.gpkg"));
        QVERIFY(Find<QWidget>(form, "LB")->isVisible());
        QVERIFY(Find<QWidget>(form, "LNazev")->isVisible());

        QTest::mouseClick(Find<QRadioButton>(form, "RB_cs"), Qt::LeftButton);
        QCOMPARE(LabelText(form, "LabelCesta"), QString("Cesta k vyslednemu SHP:"));
        QVERIFY(!Find<QWidget>(form, "LB")->isVisible());
    }

    void csvBecomesTwoLayers()
    {
        MakeLayers();
        // A shapefile is a set of files, and the layer cannot be used without its index and its
        // table, so all three are looked for in both coordinate systems.
        for (const char* name : { "body_wgs.shp", "body_wgs.shx", "body_wgs.dbf", "body_jtsk.shp",
                 "body_jtsk.shx", "body_jtsk.dbf" })
            QVERIFY2(QFile::exists(Path(name)), name);
        QCOMPARE(QFileInfo(Path("body_jtsk.shp")).size(), 100 + 2 * 28);
        // The tables belong to the main form and are shared with it, so a run must leave them
        // closed or they would stay in use after the dialog is done.
        QVERIFY(!windows->MainForm.DbfJtsk->IsOpen);
        QVERIFY(!windows->MainForm.DbfWgs->IsOpen);
        QVERIFY(QGuiApplication::overrideCursor() == nullptr);
    }

    void pressingEnterAfterChoosingStarts()
    {
        WriteFile(Path("body.csv"), kCsv);
        Choose(Path("body.csv"));
        QTest::keyClick(Find<QWidget>(form, "BStart"), Qt::Key_Return);
        QTRY_VERIFY(!form->Running());
        QVERIFY(QFile::exists(Path("body_jtsk.dbf")));
    }

    void emptyTextIsRefused()
    {
        // The refusal is a plain message and not an error, and nothing runs. The override cursor
        // is checked as well, because Qt keeps a stack of them and one left behind would show in
        // the whole program.
        Start();
        QCOMPARE(Recorded().Plain(), QStringList { "Nejsou zadány všechny potřebné informace" });
        QVERIFY(QGuiApplication::overrideCursor() == nullptr);
    }

    void layerListsItsFieldsAndConvertsBack()
    {
        MakeLayers();
        QTest::mouseClick(Find<QRadioButton>(form, "RB_sc"), Qt::LeftButton);
        Choose(Path("body_jtsk.shp"));
        QCOMPARE(files.filters.last(),
            QString("Soubory shapefile a GeoPackage (*.shp *.gpkg);;Soubory shapefile (*.shp);;Soubory "
                    "GeoPackage "
                    "(*.gpkg)"));
        auto* list = Find<QListWidget>(form, "LB");
        QStringList names;
        for (int i = 0; i < list->count(); ++i)
            names << list->item(i)->text();
        // The list shows the columns of the table in their order. The first is selected at once,
        // so the conversion below takes its names from "name" without a further click.
        QCOMPARE(names, (QStringList { "name", "x", "y", "datum", "cas", "typ", "vyska" }));
        QCOMPARE(list->currentRow(), 0);
        QVERIFY(!windows->MainForm.DbfJtsk->IsOpen);

        Start();
        QVERIFY(Recorded().shown.empty());
        std::ifstream csv(Path("body_jtsk.csv").toStdString());
        // Four header lines come first, so the fifth line read is the first waypoint. Only its
        // first nine characters are compared, since the coordinates have been through the other
        // system.
        std::string line;
        for (int i = 0; i < 5; ++i)
            std::getline(csv, line);
        QCOMPARE(QString::fromStdString(line.substr(0, 9)), QString("W,Kostel,"));
    }

    void layerWithoutTableIsReportedAndTheListKept()
    {
        MakeLayers();
        QTest::mouseClick(Find<QRadioButton>(form, "RB_sc"), Qt::LeftButton);
        Choose(Path("body_jtsk.shp"));
        // The first choice has filled the list from body_jtsk. Now the second layer loses its
        // table, so the message must name that file, and the seven fields of the first must still
        // be listed although the name proposed has changed.
        QFile::remove(Path("body_wgs.dbf"));
        Choose(Path("body_wgs.shp"));
        QCOMPARE(Recorded().Plain(),
            QStringList { "Tabulku atributů nelze otevřít: " + Path("body_wgs.dbf") + ": File not found." });
        QCOMPARE(Find<QListWidget>(form, "LB")->count(), 7);
        QCOMPARE(EditText(form, "EnazevB"), QString("body_wgs"));
    }

    // A layer whose index holds fewer records than its main file and table
    // (cut by a kill, or written in part by another program) would give its
    // fields for other points: told, naming the counts, and the list kept.
    void layerWhoseFilesDisagreeOnTheRecordsIsReportedAndTheListKept()
    {
        MakeLayers();
        QTest::mouseClick(Find<QRadioButton>(form, "RB_sc"), Qt::LeftButton);
        Choose(Path("body_jtsk.shp"));
        // 100 bytes are the header of the index and nothing more, so it holds 0 records where the
        // other files hold two. The message is expected to give that 0 right after the path.
        QFile::resize(Path("body_wgs.shx"), 100);
        Recorded().Clear();
        Choose(Path("body_wgs.shp"));
        const QStringList shown = Recorded().Plain();
        QCOMPARE(shown.size(), 1);
        QVERIFY2(shown.front().contains(Path("body_wgs.shx") + " 0, "), qPrintable(shown.front()));
        QCOMPARE(Find<QListWidget>(form, "LB")->count(), 7);
        QVERIFY(!windows->MainForm.DbfJtsk->IsOpen);
    }

    void refusedLayerEmptiesTheDialog()
    {
        MakeLayers();
        QFile shp(Path("body_jtsk.shp"));
        QVERIFY(shp.open(QIODevice::ReadWrite));
        // Byte 32 of the header is the lowest byte of the layer's type, stored with the low byte
        // first. Writing 8 over the 1 of a point layer makes it MultiPoint; the three bytes after
        // it are zero already.
        shp.seek(32);
        shp.write(QByteArray("\x08", 1)); // multipoint
        shp.close();
        QTest::mouseClick(Find<QRadioButton>(form, "RB_sc"), Qt::LeftButton);
        Choose(Path("body_jtsk.shp"));
        Start();
        // One message in all: choosing the layer says nothing, and Start refuses it. All the texts
        // and the list are then emptied, so the refused layer cannot be started again by mistake.
        QCOMPARE(Recorded().Plain().size(), 1);
        QVERIFY(Recorded().Plain().at(0).startsWith(
            Path("body_jtsk.shp") + ": Tento shapefile není bodový! Vrstva je typu MultiPoint (8)"));
        QCOMPARE(EditText(form, "CestaK"), QString());
        QCOMPARE(EditText(form, "CestaSHP"), QString());
        QCOMPARE(EditText(form, "EnazevB"), QString());
        QCOMPARE(Find<QListWidget>(form, "LB")->count(), 0);
    }

    // Every box that waits for OK is shown with the default cursor.
    void messagesAreShownWithTheDefaultCursor()
    {
        Start(); // nothing chosen
        WriteFile(Path("prazdne.csv"),
            "Version 2\r\nVersion 2\r\nZoneOffset:,0.000000\r\n\"Type\"\r\n"
            "W,,50.5,14.5,6,15,99,9,5,7,,18,Default Color,S+N,245,0\r\n");
        // An empty name is no obstacle on the way into the layers, so this run shows nothing; the
        // same name is reported on the way back. That makes three messages: nothing chosen, an
        // empty name, not a point layer.
        Choose(Path("prazdne.csv"));
        Start();
        QTest::mouseClick(Find<QRadioButton>(form, "RB_sc"), Qt::LeftButton);
        Choose(Path("prazdne_jtsk.shp"));
        Start(); // an empty name
        // The file is changed after it was chosen, so the last Start has to read its type again
        // and cannot rely on what the form saw before.
        QFile shp(Path("prazdne_jtsk.shp"));
        QVERIFY(shp.open(QIODevice::ReadWrite));
        shp.seek(32);
        shp.write(QByteArray("\x08", 1));
        shp.close();
        Start(); // not a point layer
        QCOMPARE(Recorded().shown.size(), std::size_t { 3 });
        for (const Shown& shown : Recorded().shown)
            QVERIFY2(!shown.busyCursor, qPrintable(shown.text));
        QVERIFY(QGuiApplication::overrideCursor() == nullptr);
    }

    // A conversion that ran to its end says so below the controls.
    void successIsToldWithTheNumberOfPoints()
    {
        auto* status = Find<QLabel>(form, "LStav");
        QCOMPARE(status->text(), QString());
        MakeLayers();
        QCOMPARE(status->text(), QString("Převod CSV>>SHP dokončen. Počet bodů: 2"));
        // Turning the direction clears the line, since it speaks of a conversion the form no
        // longer shows.
        QTest::mouseClick(Find<QRadioButton>(form, "RB_sc"), Qt::LeftButton);
        QCOMPARE(status->text(), QString());
        Choose(Path("body_jtsk.shp"));
        Start();
        QCOMPARE(status->text(), QString("Převod SHP>>CSV dokončen. Počet bodů: 2"));
        // A run that fails clears it.
        QFile::remove(Path("body_jtsk.dbf"));
        // The layer has lost its table, so this run fails, and the success of the run before must
        // not stay beside the error.
        Start();
        QCOMPARE(status->text(), QString());
        // The label must not cover a control or be covered by one, so the rectangles are compared.
        for (const char* name : { "LB", "BStart", "EnazevB" })
            QVERIFY2(!status->geometry().intersects(Find<QWidget>(form, name)->geometry()), name);
    }

    void geoPackageIsChosenOnceAndRemembered()
    {
        auto* format = Find<QComboBox>(form, "CBFormat");
        QVERIFY(format->isVisible());
        QCOMPARE(format->currentText(), QString("Shapefile"));
        // The format is changed by keyboard, as a user would do it, and must be stored by that
        // alone.
        format->setFocus();
        QTest::keyClick(format, Qt::Key_Down);
        QCOMPARE(format->currentText(), QString("GeoPackage"));
        WriteFile(Path("trasa.csv"), kCsv);
        Choose(Path("trasa.csv"));
        Start();
        QVERIFY(Recorded().shown.empty());
        QVERIFY(QFile::exists(Path("trasa.gpkg")));
        QVERIFY(!QFile::exists(Path("trasa_jtsk.shp")));
        QCOMPARE(LabelText(form, "LStav"), QString("Převod CSV>>GeoPackage dokončen. Počet bodů: 2"));

        // The next run of the program starts with it.
        windows = std::make_unique<ProgramWindows>(Recorded(), files);
        // The new windows are built before the assignment destroys the old ones, so the format
        // must have been saved when it was picked and not when the form went. The old form is gone
        // now, and the pointer has to follow.
        form = &windows->FormCSV_SHP;
        form->show();
        QCOMPARE(Find<QComboBox>(form, "CBFormat")->currentText(), QString("GeoPackage"));
        // It belongs to CSV>>SHP alone.
        QTest::mouseClick(Find<QRadioButton>(form, "RB_sc"), Qt::LeftButton);
        QVERIFY(!Find<QWidget>(form, "CBFormat")->isVisible());
        QVERIFY(!Find<QWidget>(form, "CBVrstva")->isVisible());
    }

    void geoPackageOffersItsJtskLayersAndConvertsOneBack()
    {
        // Index 1 is GeoPackage, so MakeLayers writes both layers into the one file body.gpkg.
        Find<QComboBox>(form, "CBFormat")->setCurrentIndex(1);
        MakeLayers();
        QTest::mouseClick(Find<QRadioButton>(form, "RB_sc"), Qt::LeftButton);
        Choose(Path("body.gpkg"));
        auto* layers = Find<QComboBox>(form, "CBVrstva");
        QVERIFY(layers->isVisible());
        // The way back starts from JTSK coordinates, so of the two layers in the file only one is
        // offered. Its name and not that of the file becomes the proposed name, and the result is
        // body_jtsk.csv.
        QCOMPARE(layers->count(), 1); // body_wgs is in WGS84
        QCOMPARE(layers->currentText(), QString("body_jtsk"));
        QCOMPARE(EditText(form, "EnazevB"), QString("body_jtsk"));
        auto* list = Find<QListWidget>(form, "LB");
        QCOMPARE(list->count(), 7);
        QCOMPARE(list->item(1)->text(), QString("x"));
        for (const char* name : { "LB", "BStart", "LStav", "EnazevB", "LNazev" })
            QVERIFY2(!layers->geometry().intersects(Find<QWidget>(form, name)->geometry()), name);

        Start();
        QVERIFY(Recorded().shown.empty());
        QCOMPARE(LabelText(form, "LStav"), QString("Převod GeoPackage>>CSV dokončen. Počet bodů: 2"));
        std::ifstream csv(Path("body_jtsk.csv").toStdString());
        std::string line;
        for (int i = 0; i < 5; ++i)
            std::getline(csv, line);
        QCOMPARE(QString::fromStdString(line.substr(0, 9)), QString("W,Kostel,"));

        // A shapefile again: no layers to choose.
        Choose(Path("body.csv"));
        QVERIFY(!layers->isVisible());
    }

    void fileThatIsNoGeoPackageIsReportedAndNeverWritten()
    {
        WriteFile(Path("poznamky.gpkg"), "not a database\n");
        QTest::mouseClick(Find<QRadioButton>(form, "RB_sc"), Qt::LeftButton);
        Choose(Path("poznamky.gpkg"));
        // The text file is refused as soon as it is chosen, before any Start.
        QCOMPARE(Recorded().Errors().size(), 1);
        QVERIFY(Recorded().Errors().constFirst().contains("není GeoPackage"));
        QTest::mouseClick(Find<QRadioButton>(form, "RB_cs"), Qt::LeftButton);
        Find<QComboBox>(form, "CBFormat")->setCurrentIndex(1);
        WriteFile(Path("body.csv"), kCsv);
        Choose(Path("body.csv"));
        // The same file is now made the target. The run must fail when it finds that the file is
        // no database, and the bytes are compared at the end because opening it for writing could
        // already have changed them.
        Type(form, "EnazevB", "poznamky");
        Start();
        QCOMPARE(Recorded().Errors().size(), 2);
        QFile file(Path("poznamky.gpkg"));
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), QByteArray("not a database\n"));
        QVERIFY(QGuiApplication::overrideCursor() == nullptr);
    }

    void errorEndsTheActionWithTheDefaultCursor()
    {
        // Choosing a missing file is accepted; the error comes when the run opens it. At that
        // point nothing has been created, and the message says so.
        Choose(Path("missing.csv"));
        Start();
        QCOMPARE(Recorded().Errors(),
            QStringList { "Chyba při práci se souborem: " + Path("missing.csv")
                + ": File not found.\n\nNic nebylo zapsáno." });
        QVERIFY(QGuiApplication::overrideCursor() == nullptr);
        QVERIFY(!windows->MainForm.DbfWgs->IsOpen);
    }

    // The dialog once wrote over existing layers, or the waypoint file the
    // layers came from, without a word.
    void existingOutputsAreReplacedOnlyWhenTheUserSaysSo()
    {
        MakeLayers(); // the folder may hold them from a test before
        Recorded().Clear();
        // This file tells whether a run has written anything, as each successful run creates it.
        // While it is missing it must not be in the question either, which lists only the files
        // that exist.
        QFile::remove(Path("body_wgs.cpg"));
        // Set after Clear, which puts the answer back to yes.
        Recorded().answer = false;
        Start();
        QCOMPARE(Recorded().asked.size(), 1);
        const QString asked = Recorded().asked.constFirst();
        for (const char* name : { "body_wgs.shp", "body_wgs.dbf", "body_jtsk.shx", "body_jtsk.prj" })
            QVERIFY2(asked.contains(Path(name)), name);
        QVERIFY(!asked.contains(Path("body_wgs.cpg")));
        QVERIFY(!QFile::exists(Path("body_wgs.cpg"))); // nothing written
        QCOMPARE(Find<QLabel>(form, "LStav")->text(), QString());

        Recorded().Clear(); // answers yes
        Start();
        QCOMPARE(Recorded().asked.size(), 1);
        QVERIFY(QFile::exists(Path("body_wgs.cpg")));
        QCOMPARE(Find<QLabel>(form, "LStav")->text(), QString("Převod CSV>>SHP dokončen. Počet bodů: 2"));

        // Back into the waypoint file the layers came from.
        Recorded().Clear();
        QTest::mouseClick(Find<QRadioButton>(form, "RB_sc"), Qt::LeftButton);
        Choose(Path("body_jtsk.shp"));
        // With this name the result would be body.csv, the file the layers were made from. The
        // refusal must leave it alone, which its unchanged size shows.
        Type(form, "EnazevB", "body");
        Recorded().answer = false;
        Start();
        // One file is asked about in the singular.
        QCOMPARE(Recorded().asked,
            QStringList { "Tento soubor už existuje:\n" + Path("body.csv") + "\n\nPřepsat jej?" });
        QCOMPARE(QFile(Path("body.csv")).size(), qint64(std::string(kCsv).size()));
    }

    void captionAndSuccessNameTheDirectionAndTheInput()
    {
        QCOMPARE(form->windowTitle(), QString("Převod CSV na SHP"));
        WriteFile(Path("vylet.gpx"),
            "<?xml version=\"1.0\"?><gpx version=\"1.1\" creator=\"t\" "
            "xmlns=\"http://www.topografix.com/GPX/1/1\">"
            "<wpt lat=\"49.19\" lon=\"16.61\"><name>A</name></wpt></gpx>");
        Choose(Path("vylet.gpx"));
        QCOMPARE(form->windowTitle(), QString("Převod GPX na SHP"));
        Start();
        auto* status = Find<QLabel>(form, "LStav");
        QCOMPARE(status->text(), QString("Převod GPX>>SHP dokončen. Počet bodů: 1"));
        // A new file is another conversion: the line of the last one goes.
        Choose(Path("vylet.gpx"));
        // The same path is chosen again, and that alone clears the line; the form does not compare
        // it with the path before.
        QCOMPARE(status->text(), QString());
        QTest::mouseClick(Find<QRadioButton>(form, "RB_sc"), Qt::LeftButton);
        QCOMPARE(form->windowTitle(), QString("Převod SHP na CSV"));
    }

    void missingOutputFolderIsNamed()
    {
        WriteFile(Path("body.csv"), kCsv);
        Choose(Path("body.csv"));
        // The folder is checked before the run starts, so the user gets a plain message with its
        // name and not an error from the first file that cannot be created.
        Type(form, "CestaSHP", Path("neni/"));
        Start();
        QCOMPARE(Recorded().Plain(),
            QStringList { "Složka " + Path("neni/") + " pro výsledné soubory neexistuje." });
        QVERIFY(Recorded().Errors().isEmpty());
    }

    // A file without a waypoint once gave two empty layers and "dokončen.
    // Počet bodů: 0"; a bad line is named by its number.
    void inputWithoutWaypointsOrWithABadLineIsTold()
    {
        // No line begins with a capital W, so the reader passes over both without an error. The
        // run has to notice for itself that no point came, and it must not leave empty layers
        // behind.
        WriteFile(Path("prazdny.csv"), "name,lat,lon\nA,49.19,16.61\n");
        Choose(Path("prazdny.csv"));
        Start();
        QCOMPARE(Recorded().Plain().size(), 1);
        QVERIFY(Recorded().Plain().constFirst().contains("není žádný bod"));
        QCOMPARE(Find<QLabel>(form, "LStav")->text(), QString());
        QVERIFY(!QFile::exists(Path("prazdny_wgs.shp")));

        Recorded().Clear();
        WriteFile(Path("spatny.csv"),
            std::string(kCsv) + "W,Zly,abc,14.5,6,15,99,9,5,7,,18,Default Color,S+N,245,0\r\n");
        Choose(Path("spatny.csv"));
        Start();
        QCOMPARE(Recorded().Errors(),
            QStringList { "Text není číslo: " + Path("spatny.csv")
                + ": řádek 7: zeměpisná šířka: 'abc' is not a valid floating point value.\n\nVrstvy teď "
                  "obsahují 2 body před touto chybou, zbytek souboru nebyl převeden." });

        // Into a GeoPackage nothing is written: the transaction goes back.
        Recorded().Clear();
        Find<QComboBox>(form, "CBFormat")->setCurrentIndex(1);
        Choose(Path("spatny.csv"));
        Start();
        QCOMPARE(Recorded().Errors(),
            QStringList { "Text není číslo: " + Path("spatny.csv")
                + ": řádek 7: zeměpisná šířka: 'abc' is not a valid floating point value.\n\nNic nebylo "
                  "zapsáno." });
        // With the same input there is not even an empty file: the GeoPackage did not exist before
        // the run, so undoing the run means removing it.
        QVERIFY(!QFile::exists(Path("spatny.gpkg")));
    }

    // Writing into a GeoPackage that holds the two layers of the name once
    // replaced them (and the user's edits in them) without a word.
    void geoPackageLayersAreReplacedOnlyWhenTheUserSaysSo()
    {
        Find<QComboBox>(form, "CBFormat")->setCurrentIndex(1);
        WriteFile(Path("vylet.csv"), kCsv);
        Choose(Path("vylet.csv"));
        Start();
        QVERIFY(Recorded().asked.isEmpty()); // a new GeoPackage: nothing to ask
        // The whole file is kept for comparison, because a refused question must leave every byte
        // as it was and not just the two layers.
        const QByteArray before = Bytes("vylet.gpkg");

        Recorded().Clear();
        Recorded().answer = false;
        Start();
        QCOMPARE(Recorded().asked,
            QStringList { "GeoPackage " + Path("vylet.gpkg")
                + " už obsahuje vrstvy:\nvylet_jtsk\nvylet_wgs\n\nPřepsat je?" });
        QCOMPARE(Bytes("vylet.gpkg"), before);
        QCOMPARE(LabelText(form, "LStav"), QString());

        // Another name's layers beside them are no question; yes replaces.
        Recorded().Clear();
        Type(form, "EnazevB", "jina");
        // The copy makes a GeoPackage that exists and holds the layers of the other name. Only
        // layers that would be replaced are a reason to ask, so writing jina_jtsk and jina_wgs
        // beside them goes through without a question.
        QFile::copy(Path("vylet.gpkg"), Path("jina.gpkg"));
        Start();
        QVERIFY(Recorded().asked.isEmpty());
        Type(form, "EnazevB", "vylet");
        Start();
        QCOMPARE(Recorded().asked.size(), 1);
        QCOMPARE(LabelText(form, "LStav"), QString("Převod CSV>>GeoPackage dokončen. Počet bodů: 2"));
    }

    // The line of the last run was shown again when the dialog was opened
    // the next time.
    void theLastRunsLineIsGoneOnReopening()
    {
        MakeLayers();
        QCOMPARE(LabelText(form, "LStav"), QString("Převod CSV>>SHP dokončen. Počet bodů: 2"));
        QCOMPARE(Find<QProgressBar>(form, "Prubeh")->value(), 100);
        // Hiding and showing is how the dialog is closed and opened again within one program. The
        // form is the same object, so it has to clear the line and the bar itself.
        form->hide();
        form->show();
        QCOMPARE(LabelText(form, "LStav"), QString());
        QCOMPARE(Find<QProgressBar>(form, "Prubeh")->value(), 0);
    }

    // A long run once froze the dialog; it runs on a worker with a busy bar
    // and the count so far, and Cancel (or Esc) leaves the earlier layers.
    void longRunCanBeCancelledAndLeavesTheEarlierLayers()
    {
        MakeLayers();
        const QByteArray before = Bytes("body_wgs.shp");
        // Removed so that its absence at the end shows that the cancelled run put no new files in
        // place; comparing body_wgs.shp alone would not show that.
        QFile::remove(Path("body_jtsk.cpg"));
        WriteLongCsv("body.csv");
        Choose(Path("body.csv"));
        Recorded().Clear(); // yes, replace them
        // Only the click, because Start would wait for the end and leave nothing to cancel. The
        // question about the old layers is answered inside the click, so the run is already going
        // when it returns.
        Click(form, "BStart");
        QVERIFY(form->Running());
        QCOMPARE(LabelText(form, "LStav"), QString()); // not the line of the run before
        // A maximum of 0 turns a Qt progress bar into a busy one: the number of points is not
        // known until the file has been read.
        QCOMPARE(Find<QProgressBar>(form, "Prubeh")->maximum(), 0);
        QVERIFY(!Find<QWidget>(form, "BStart")->isEnabled());
        QVERIFY(!Find<QWidget>(form, "BOpen")->isEnabled());
        QVERIFY(Find<QWidget>(form, "BCancel")->isEnabled());
        Click(form, "BCancel");
        QTRY_VERIFY_WITH_TIMEOUT(!form->Running(), 60000);
        QCOMPARE(LabelText(form, "LStav"), QString("Převod zrušen, nic nebylo zapsáno."));
        QCOMPARE(Bytes("body_wgs.shp"), before);
        QVERIFY(!QFile::exists(Path("body_jtsk.cpg")));
        QVERIFY(Recorded().shown.empty());
        QVERIFY(Find<QWidget>(form, "BStart")->isEnabled());
        QVERIFY(!Find<QWidget>(form, "BCancel")->isEnabled());

        // Esc while it runs cancels it and leaves the dialog open.
        Click(form, "BStart");
        QVERIFY(form->Running());
        // Esc normally closes a dialog. While a run is on it must only cancel, so the form is
        // checked to be visible both at once and after the worker has ended.
        QTest::keyClick(form, Qt::Key_Escape);
        QVERIFY(form->isVisible());
        QTRY_VERIFY_WITH_TIMEOUT(!form->Running(), 60000);
        QCOMPARE(LabelText(form, "LStav"), QString("Převod zrušen, nic nebylo zapsáno."));
        QCOMPARE(Bytes("body_wgs.shp"), before);
        QVERIFY(form->isVisible());

        // Run to its end, the count is told.
        Start();
        QCOMPARE(LabelText(form, "LStav"), QString("Převod CSV>>SHP dokončen. Počet bodů: 300000"));
    }

    void cancelledGeoPackageRunLeavesItAsItWas()
    {
        Find<QComboBox>(form, "CBFormat")->setCurrentIndex(1);
        MakeLayers();
        const QByteArray before = Bytes("body.gpkg");
        WriteLongCsv("body.csv");
        Choose(Path("body.csv"));
        Recorded().Clear(); // yes, replace the two layers
        Click(form, "BStart");
        QVERIFY(form->Running());
        Click(form, "BCancel");
        QTRY_VERIFY_WITH_TIMEOUT(!form->Running(), 60000);
        // The question came before the run, so yes had already been given when Cancel was clicked;
        // even so both layers are as before, to the last byte of the file.
        QCOMPARE(Recorded().asked.size(), 1);
        QCOMPARE(LabelText(form, "LStav"), QString("Převod zrušen, nic nebylo zapsáno."));
        QCOMPARE(Bytes("body.gpkg"), before);
    }

    // With a GeoPackage or a GPX the dialog once still spoke of SHP and CSV,
    // and a waypoint file named zpět.gpx became zpět.gpx.csv.
    void textsNameTheInputAndTheOutputTheyAre()
    {
        WriteFile(Path("vylet.gpx"),
            "<?xml version=\"1.0\"?><gpx version=\"1.1\" creator=\"t\" "
            "xmlns=\"http://www.topografix.com/GPX/1/1\">"
            "<wpt lat=\"49.19\" lon=\"16.61\"><name>A</name></wpt></gpx>");
        Choose(Path("vylet.gpx"));
        QCOMPARE(LabelText(form, "LabelOpen"), QString("GPX soubor:"));
        QCOMPARE(LabelText(form, "LabelCesta"), QString("Cesta k vyslednemu SHP:"));
        auto* format = Find<QComboBox>(form, "CBFormat");
        format->setFocus();
        // The captions must follow the format at once, before anything is converted.
        QTest::keyClick(format, Qt::Key_Down); // GeoPackage, as the user picks it
        QCOMPARE(form->windowTitle(), QString("Převod GPX na GeoPackage"));
        QCOMPARE(LabelText(form, "LabelCesta"), QString("Cesta k výslednému GeoPackage:"));
        QCOMPARE(LabelText(form, "Lbody"), QString("Název GeoPackage:"));
        Start();
        QCOMPARE(LabelText(form, "LStav"), QString("Převod GPX>>GeoPackage dokončen. Počet bodů: 1"));
        QTest::keyClick(format, Qt::Key_Up);
        QCOMPARE(form->windowTitle(), QString("Převod GPX na SHP"));
        QCOMPARE(LabelText(form, "LabelCesta"), QString("Cesta k vyslednemu SHP:"));
        QCOMPARE(LabelText(form, "Lbody"), QString("Název bodové SHP vrstvy:"));
        // This second run makes vylet_jtsk.shp, as the first made vylet.gpkg; both are chosen as
        // sources further down.
        Start();
        WriteFile(Path("body.csv"), kCsv);
        Choose(Path("body.csv"));
        QCOMPARE(LabelText(form, "LabelOpen"), QString("CSV soubor:"));

        QTest::mouseClick(Find<QRadioButton>(form, "RB_sc"), Qt::LeftButton);
        Choose(Path("vylet.gpkg"));
        QCOMPARE(LabelText(form, "LabelOpen"), QString("Soubor GeoPackage:"));
        QCOMPARE(form->windowTitle(), QString("Převod GeoPackage na CSV"));
        Choose(Path("vylet_jtsk.shp"));
        QCOMPARE(LabelText(form, "LabelOpen"), QString("Bodový SHP soubor:"));
        // The ending typed into the name decides the kind of output: ".gpx" turns the conversion
        // to GPX, and the name is then used whole with no ".csv" added.
        Find<QLineEdit>(form, "EnazevB")->setText(QString("zpět.gpx")); // not a key of QTest's
        QCOMPARE(form->windowTitle(), QString("Převod SHP na GPX"));
        QCOMPARE(LabelText(form, "LabelCesta"), QString("Cesta k výslednému GPX:"));
        QCOMPARE(LabelText(form, "Lbody"), QString("Název GPX souboru:"));
        Start();
        QCOMPARE(LabelText(form, "LStav"), QString("Převod SHP>>GPX dokončen. Počet bodů: 1"));
        QVERIFY(!QFile::exists(Path("zpět.gpx.csv")));
        QVERIFY2(Bytes("zpět.gpx").contains("<name>A</name>"), Bytes("zpět.gpx").constData());
    }
};

// The class has Q_OBJECT and is defined in a source file, so the code moc makes for it is included
// at the end, where the class is already complete.
PREVOD_GUI_TEST_MAIN(CsvFormTest)
#include "csv_form_test.moc"
