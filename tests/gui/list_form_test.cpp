// The point-list dialog driven as a user drives it: a list picked with
// "...", the detection shown in the table and overridden there, Start held
// back until the layout is complete, a run with a bad line, and Cancel.

#include "gui_test_support.h"

#include "gui/csv_form.h"
#include "gui/czech_counts.h"
#include "gui/list_form.h"

#include <QApplication>
#include <QComboBox>
#include <QHeaderView>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>

#include <memory>

using namespace prevod;
using namespace prevod::testing;

namespace {

class AnsweredFiles final : public FileChooser {
public:
    QString ChooseFile(QWidget*, const QString& filter) override
    {
        filters << filter;
        return answer;
    }
    QString answer;
    QStringList filters;
};

class AnsweredSaves final : public SaveChooser {
public:
    QString ChooseSaveFile(QWidget*, const QString&, const QString&) override { return answer; }
    QString answer;
};

void WriteFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

QByteArray ReadFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return "(missing)";
    return file.readAll();
}

} // namespace

class ListFormTest : public QObject {
    Q_OBJECT

    QTemporaryDir dir;
    AnsweredFiles files;
    AnsweredSaves saves;
    std::unique_ptr<TListForm> form;

    QString Path(const char* name) const { return dir.filePath(QLatin1String(name)); }

    void Open(const QString& path)
    {
        files.answer = path;
        Click(form.get(), "BOpen");
    }

    QStringList Headers() const
    {
        const QTableWidget* table = Find<QTableWidget>(form.get(), "Nahled");
        QStringList headers;
        for (int c = 0; c < table->columnCount(); ++c)
            headers << table->horizontalHeaderItem(c)->text();
        return headers;
    }

    bool StartEnabled() const { return Find<QPushButton>(form.get(), "BStart")->isEnabled(); }

    void Start()
    {
        Click(form.get(), "BStart");
        QTRY_VERIFY_WITH_TIMEOUT(!form->Running(), 60000);
    }

    // What a run showed: its line, its bar and its failed lines.
    bool OutputsEmpty() const
    {
        return LabelText(form.get(), "Vysledek").isEmpty()
            && Find<QProgressBar>(form.get(), "Prubeh")->value() == 0
            && Find<QListWidget>(form.get(), "Chyby")->count() == 0;
    }

    static QByteArray BadLineList()
    {
        return "1001 743000.12 1043000.45 245.30\n1002 7431x0.00 1043100.00 246.00\n"
               "1003 743200.00 1043200.00 247.00\n1004 743300.00 1043300.00 248.00\n"
               "1005 743400.00 1043400.00 249.00\n";
    }

private slots:
    void init()
    {
        Recorded().Clear();
        form = std::make_unique<TListForm>(Recorded(), files, saves);
        form->show();
    }

    void cleanup() { form.reset(); }

    void opensWithTheListFilterAndNothingToStart()
    {
        QVERIFY(!StartEnabled());
        Open(QString());
        QCOMPARE(files.filters.last(), QString("Seznamy bodů (*.txt *.csv *.xyz);;Všechny soubory (*)"));
        QVERIFY(!StartEnabled());
        QCOMPARE(form->windowTitle(), QString("Převod seznamu bodů"));
    }

    // The main window's method, named in the caption as the point dialogs name it.
    void captionNamesTheMethod()
    {
        MethodChoice methods;
        methods.Choose(TransformMethod::Official);
        form->UseMethodChoice(methods);
        form->hide();
        form->show();
        QCOMPARE(form->windowTitle(), QString("Převod seznamu bodů (oficiální transformace ČÚZK)"));
        methods.Choose(TransformMethod::Own);
        form->hide();
        form->show();
        QCOMPARE(form->windowTitle(), QString("Převod seznamu bodů"));
    }

    // A list that is not there said "File not found." in the Czech window.
    void missingListIsToldInCzech()
    {
        Open(Path("neni.txt"));
        QCOMPARE(
            LabelText(form.get(), "Rozpoznani"), QString("Chyba při práci se souborem: File not found."));
        QVERIFY(!StartEnabled());
    }

    // Tab and Ctrl+Tab stayed in the preview table, moving from cell to
    // cell: the output form, its path and Start could not be reached by
    // keyboard. Both leave the table, through its role boxes at most.
    void tabLeavesThePreviewTable()
    {
        WriteFile(Path("body.txt"), "1 -743000.12 -1043000.45 245\n2 -743100 -1043100 246\n");
        Open(Path("body.txt"));
        QVERIFY(StartEnabled());
        QTableWidget* table = Find<QTableWidget>(form.get(), "Nahled");
        QVERIFY(!table->tabKeyNavigation());
        form->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(form.get()));
        for (Qt::KeyboardModifiers modifiers :
            { Qt::KeyboardModifiers(), Qt::KeyboardModifiers(Qt::ControlModifier) }) {
            table->setFocus();
            table->setCurrentCell(1, 0);
            QStringList reached;
            for (int press = 0; press < 20 && !reached.contains("BStart"); ++press) {
                QWidget* focused = QApplication::focusWidget();
                QVERIFY(focused != nullptr);
                QTest::keyClick(focused, Qt::Key_Tab, press == 0 ? modifiers : Qt::KeyboardModifiers());
                QWidget* now = QApplication::focusWidget();
                QVERIFY2(now != table, qPrintable("Tab stayed in the table after " + reached.join(' ')));
                if (now != nullptr && !table->isAncestorOf(now))
                    reached << now->objectName();
            }
            QVERIFY2(reached.contains("Forma") && reached.contains("Vystup") && reached.contains("BStart"),
                qPrintable(reached.join(' ')));
        }
    }

    // A receiver's CSV: the detection in the table's header and the summary,
    // the output proposed as prevod-cli list proposes it; a role changed in
    // the header holds for the run.
    void detectionShownAndOverridden()
    {
        WriteFile(Path("prijimac.csv"),
            "Name,Latitude,Longitude,Ellipsoidal height,Code\n"
            "P1,50.0875231,14.4212547,300.5,K1\n"
            "P2,50.1,14.5,301,K2\n");
        Open(Path("prijimac.csv"));
        QCOMPARE(Headers(), QStringList({ "Číslo bodu", "B", "L", "h", "ponechat" }));
        const QString summary = LabelText(form.get(), "Rozpoznani");
        QVERIFY2(summary.contains("čárka") && summary.contains("hlavička na řádku 1")
                && summary.contains("WGS84/ETRS89 B L"),
            qPrintable(summary));
        QCOMPARE(EditText(form.get(), "Vystup"), Path("prijimac_jtsk.csv"));
        QCOMPARE(Find<QComboBox>(form.get(), "Forma")->currentText(), QString("X Y záporné (EPSG:5514)"));
        QVERIFY(StartEnabled());

        // The height is not to be converted.
        Find<QComboBox>(form.get(), "Role4")
            ->setCurrentIndex(Find<QComboBox>(form.get(), "Role4")->findText("ponechat"));
        QTRY_COMPARE(Headers(), QStringList({ "Číslo bodu", "B", "L", "ponechat", "ponechat" }));
        QVERIFY(StartEnabled());
        Click(form.get(), "BStart");
        QTRY_VERIFY(!form->Running());
        QVERIFY(Recorded().shown.empty());
        QCOMPARE(LabelText(form.get(), "Vysledek"), QString("Převedeno 2 body, 0 řádků s chybou"));
        const QList<QByteArray> lines = ReadFile(Path("prijimac_jtsk.csv")).split('\n');
        QVERIFY2(lines[1].startsWith("P1,-") && lines[1].endsWith(",300.5,K1"), lines[1].constData());
    }

    // Two columns that could each be Y or X: the dialog says so and waits;
    // Start stays disabled until the user has told both.
    void startDisabledUntilTheLayoutIsComplete()
    {
        WriteFile(Path("nejasny.txt"), "1 920000.00 930000.00\n2 920100.00 930100.00\n");
        Open(Path("nejasny.txt"));
        QVERIFY(!StartEnabled());
        QVERIFY2(LabelText(form.get(), "Rozpoznani").startsWith("Rozložení seznamu nelze určit"),
            qPrintable(LabelText(form.get(), "Rozpoznani")));
        QCOMPARE(Find<QTableWidget>(form.get(), "Nahled")->columnCount(), 3);

        Find<QComboBox>(form.get(), "Soustava")->setCurrentIndex(1); // S-JTSK Y X kladné
        QTRY_VERIFY(form->findChild<QComboBox*>("Role2") != nullptr
            && Find<QComboBox>(form.get(), "Role2")->findText("Y") >= 0);
        auto* second = Find<QComboBox>(form.get(), "Role2");
        second->setCurrentIndex(second->findText("Y"));
        QTest::qWait(0);
        // One coordinate is not a layout yet, and the dialog says so in Czech.
        QVERIFY(!StartEnabled());
        QTRY_VERIFY2(LabelText(form.get(), "Rozpoznani").contains("zvolte obě souřadnice jedné soustavy"),
            qPrintable(LabelText(form.get(), "Rozpoznani")));
        QTRY_VERIFY(Find<QComboBox>(form.get(), "Role3")->findText("X") >= 0);
        auto* third = Find<QComboBox>(form.get(), "Role3");
        third->setCurrentIndex(third->findText("X"));
        QTRY_VERIFY(StartEnabled());
        QCOMPARE(Headers().mid(1, 2), QStringList({ "Y", "X" }));
        QVERIFY2(LabelText(form.get(), "Rozpoznani").contains("S-JTSK Y X kladné"),
            qPrintable(LabelText(form.get(), "Rozpoznani")));
        QCOMPARE(EditText(form.get(), "Vystup"), Path("nejasny_wgs.txt"));
    }

    // A surveyor's list with a bad line in the middle: the others are
    // converted, the bad one is listed with its number.
    void aRunReportsTheBadLineAndConvertsTheRest()
    {
        WriteFile(Path("body.txt"),
            "1001 743000.12 1043000.45 245.30 kod\n"
            "1002 743100.00 1043100.00 246.00 kod\n"
            "1003 7431x0.00 1043100.00 246.00 kod\n"
            "1004 743200.00 1043200.00 247.00 kod\n");
        Open(Path("body.txt"));
        QCOMPARE(Headers(), QStringList({ "Číslo bodu", "Y", "X", "H", "ponechat" }));
        QVERIFY(StartEnabled());
        saves.answer = Path("vysledek.txt");
        Click(form.get(), "BSave");
        QCOMPARE(EditText(form.get(), "Vystup"), Path("vysledek.txt"));
        Click(form.get(), "BStart");
        QTRY_VERIFY(!form->Running());
        QCOMPARE(LabelText(form.get(), "Vysledek"), QString("Převedeno 3 body, 1 řádek s chybou"));
        const QListWidget* failures = Find<QListWidget>(form.get(), "Chyby");
        QCOMPARE(failures->count(), 1);
        QVERIFY2(failures->item(0)->text().startsWith("řádek 3: 1003 7431x0.00"),
            qPrintable(failures->item(0)->text()));
        const QList<QByteArray> lines = ReadFile(Path("vysledek.txt")).trimmed().split('\n');
        QCOMPARE(lines.size(), 3);
        QVERIFY2(lines[0].startsWith("1001 50.") && lines[0].endsWith(" kod"), lines[0].constData());
        QCOMPARE(Find<QProgressBar>(form.get(), "Prubeh")->value(), 100);
    }

    // The failed lines' reasons were English in the Czech window: the
    // reader's own are Czech, the system's keep their words behind a Czech
    // lead.
    void failedLinesAreToldInCzech()
    {
        WriteFile(Path("body.txt"),
            "1001 743000.12 1043000.45 245.30\n"
            "1002 7431x0.00 1043100.00 246.00\n"
            "1003 743200.00 1043200.00 247.00\n"
            "1004 743300.00 1043300.00 248.00\n"
            "1005 743400.00\n");
        Open(Path("body.txt"));
        QVERIFY2(StartEnabled(), qPrintable(LabelText(form.get(), "Rozpoznani")));
        Click(form.get(), "BStart");
        QTRY_VERIFY(!form->Running());
        const QListWidget* failures = Find<QListWidget>(form.get(), "Chyby");
        QCOMPARE(failures->count(), 2);
        QCOMPARE(failures->item(0)->text(),
            QString(
                "řádek 2: 1002 7431x0.00 1043100.00 246.00 — text '7431x0.00' má za číslem ještě 'x0.00'"));
        // The reader's own reason is Czech already: no lead before it.
        QVERIFY2(failures->item(1)->text()
                == "řádek 5: 1005 743400.00 — řádek má sloupců 2, rozložení jich potřebuje 4",
            qPrintable(failures->item(1)->text()));
    }

    // A list Czech Excel saved (code page 1250): the preview shows its text,
    // and the header's "Výška" makes the column after X the height.
    void aCp1250ListShowsItsTextAndItsHeight()
    {
        WriteFile(Path("excel.csv"),
            "\xC8\xEDslo;Y;X;V\xFD\x9Aka;K\xF3"
            "d\r\n"
            "1;743000,12;1043000,45;245,30;\x9A"
            "achta\r\n");
        Open(Path("excel.csv"));
        QCOMPARE(Headers(), QStringList({ "Číslo bodu", "Y", "X", "H", "ponechat" }));
        const QTableWidget* table = Find<QTableWidget>(form.get(), "Nahled");
        QCOMPARE(table->item(1, 0)->text(), QString("Číslo"));
        QCOMPARE(table->item(1, 3)->text(), QString("Výška"));
        QCOMPARE(table->item(2, 4)->text(), QString("šachta"));
    }

    // Cancel leaves no output: a file already there stays as it was.
    void cancelLeavesTheEarlierOutputAsItWas()
    {
        QByteArray list;
        for (int i = 0; i < 600000; ++i)
            list += QByteArray::number(i) + " 743000.12 1043000.45 245.30\n";
        WriteFile(Path("velky.txt"), list);
        WriteFile(Path("velky_wgs.txt"), "earlier\n");
        Open(Path("velky.txt"));
        QVERIFY(StartEnabled());
        QCOMPARE(EditText(form.get(), "Vystup"), Path("velky_wgs.txt"));
        Click(form.get(), "BStart");
        QVERIFY(form->Running());
        QVERIFY(Find<QPushButton>(form.get(), "BCancel")->isEnabled());
        Click(form.get(), "BCancel");
        QTRY_VERIFY_WITH_TIMEOUT(!form->Running(), 60000);
        QCOMPARE(LabelText(form.get(), "Vysledek"), QString("Převod zrušen, nic nebylo zapsáno."));
        QCOMPARE(ReadFile(Path("velky_wgs.txt")), QByteArray("earlier\n"));
        QVERIFY(StartEnabled());
    }

    // The dialog once replaced an existing output without asking, and Enter
    // in a path field started the run at once.
    void existingOutputIsReplacedOnlyWhenTheUserSaysSo()
    {
        WriteFile(Path("body.txt"), BadLineList());
        WriteFile(Path("body_wgs.txt"), "earlier\n");
        Open(Path("body.txt"));
        QCOMPARE(EditText(form.get(), "Vystup"), Path("body_wgs.txt"));
        Recorded().answer = false;
        Click(form.get(), "BStart");
        QVERIFY(!form->Running());
        QCOMPARE(Recorded().asked,
            QStringList { "Tento soubor už existuje:\n" + Path("body_wgs.txt") + "\n\nPřepsat jej?" });
        QCOMPARE(ReadFile(Path("body_wgs.txt")), QByteArray("earlier\n"));
        QVERIFY(LabelText(form.get(), "Vysledek").isEmpty());

        Recorded().Clear(); // yes
        Start();
        QCOMPARE(Recorded().asked.size(), 1);
        QVERIFY(ReadFile(Path("body_wgs.txt")).startsWith("1001 50."));

        // Into a GeoPackage: asked when the layer of its name is there.
        Recorded().Clear();
        Type(form.get(), "Vystup", Path("mapa.gpkg"));
        Start();
        QVERIFY(Recorded().asked.isEmpty());
        Recorded().answer = false;
        Click(form.get(), "BStart");
        QVERIFY(!form->Running());
        QCOMPARE(Recorded().asked,
            QStringList { "GeoPackage " + Path("mapa.gpkg") + " už obsahuje vrstvu:\nmapa\n\nPřepsat ji?" });
    }

    // A form of another system into a GeoPackage was refused as "Chyba
    // programu: a point list goes into a GeoPackage ... (--to jtsk, ...)":
    // English, a program's fault, and the command line's options.
    void geoPackageOfAnotherSystemIsRefusedInCzech()
    {
        WriteFile(Path("tm.txt"), BadLineList());
        Open(Path("tm.txt"));
        auto* forms = Find<QComboBox>(form.get(), "Forma");
        const int tm33 = forms->findText("ETRS89-TM33", Qt::MatchStartsWith);
        QVERIFY(tm33 >= 0);
        forms->setCurrentIndex(tm33);
        Type(form.get(), "Vystup", Path("tm.gpkg"));
        Start();
        const QStringList errors = Recorded().Errors();
        QCOMPARE(errors.size(), 1);
        QVERIFY2(errors[0].startsWith(Path("tm.gpkg")
                     + ": do GeoPackage se seznam bodů zapisuje jen v S-JTSK nebo ve "
                       "WGS84, ne v tm33 (EPSG:3045)"),
            qPrintable(errors[0]));
        QVERIFY2(!errors[0].contains("--"), qPrintable(errors[0]));
        QVERIFY(!QFile::exists(Path("tm.gpkg")));
    }

    void enterInAPathFieldOnlyFinishesThePath()
    {
        WriteFile(Path("enter.txt"), BadLineList());
        auto* input = Find<QLineEdit>(form.get(), "Vstup");
        input->setFocus();
        QTest::keyClicks(input, Path("enter.txt"));
        QTest::keyClick(input, Qt::Key_Return);
        QVERIFY(!form->Running());
        QCOMPARE(Headers().mid(0, 3), QStringList({ "Číslo bodu", "Y", "X" })); // the path was taken
        QVERIFY(StartEnabled());
        auto* output = Find<QLineEdit>(form.get(), "Vystup");
        QTest::keyClick(output, Qt::Key_Return);
        QTest::qWait(0);
        QVERIFY(!form->Running());
        QVERIFY(!QFile::exists(Path("enter_wgs.txt")));
        QVERIFY(form->isVisible());
    }

    // "Převedeno N bodů", the full bar and the failed lines stayed after
    // another file was picked, after reopening and after the method changed.
    void aRunsOutputsGoWithAnotherFileAReopeningOrAnotherMethod()
    {
        WriteFile(Path("body.txt"), BadLineList());
        WriteFile(Path("dalsi.txt"), BadLineList());
        MethodChoice methods;
        form->UseMethodChoice(methods);
        const auto run = [&] {
            Open(Path("body.txt"));
            Start();
            QCOMPARE(LabelText(form.get(), "Vysledek"), QString("Převedeno 4 body, 1 řádek s chybou"));
            QCOMPARE(Find<QListWidget>(form.get(), "Chyby")->count(), 1);
        };
        run();
        Open(Path("dalsi.txt"));
        QVERIFY(OutputsEmpty());
        run();
        form->hide();
        form->show();
        QVERIFY(OutputsEmpty());
        run();
        form->hide();
        methods.Choose(TransformMethod::Official);
        form->show();
        QVERIFY(OutputsEmpty());
        methods.Choose(TransformMethod::Own);
    }

    // A decimal mark chosen for one list held for the next, where a list of
    // ';' and decimal commas then had "no column that can be a coordinate".
    void layoutChoicesAreToldAfreshForEachFile()
    {
        WriteFile(Path("tecky.txt"), "1 743000.12 1043000.45\n2 743100.00 1043100.00\n");
        WriteFile(Path("carky.csv"), "cislo;Y;X\n1;743000,12;1043000,45\n2;743100,5;1043100,5\n");
        Open(Path("tecky.txt"));
        for (const char* name : { "Oddelovac", "DesetinnaZnacka", "Hlavicka" }) {
            auto* combo = Find<QComboBox>(form.get(), name);
            combo->setCurrentIndex(name == std::string("Hlavicka") ? 2 : 1); // mezery, tečka, ne
        }
        QVERIFY(StartEnabled());
        Open(Path("carky.csv"));
        for (const char* name : { "Oddelovac", "DesetinnaZnacka", "Hlavicka" })
            QCOMPARE(Find<QComboBox>(form.get(), name)->currentText(), QString("automaticky"));
        QVERIFY2(StartEnabled(), qPrintable(LabelText(form.get(), "Rozpoznani")));
        const QString summary = LabelText(form.get(), "Rozpoznani");
        QVERIFY2(summary.contains("středník") && summary.contains("desetinná čárka"), qPrintable(summary));
    }

    void czechCountsTakeTheirForms_data()
    {
        QTest::addColumn<qint64>("count");
        QTest::addColumn<QString>("points");
        QTest::addColumn<QString>("lines");
        QTest::newRow("0") << qint64(0) << "0 bodů"
                           << "0 řádků";
        QTest::newRow("1") << qint64(1) << "1 bod"
                           << "1 řádek";
        QTest::newRow("2") << qint64(2) << "2 body"
                           << "2 řádky";
        QTest::newRow("4") << qint64(4) << "4 body"
                           << "4 řádky";
        QTest::newRow("5") << qint64(5) << "5 bodů"
                           << "5 řádků";
        QTest::newRow("22") << qint64(22) << "22 bodů"
                            << "22 řádků";
    }

    void czechCountsTakeTheirForms()
    {
        QFETCH(qint64, count);
        QFETCH(QString, points);
        QFETCH(QString, lines);
        QCOMPARE(PointCount(count), points);
        QCOMPARE(LineCount(count), lines);
    }

    // Beside S-JTSK's and WGS84's forms, every system of two coordinates is
    // an output form: the name proposed and the numbers as convert writes them.
    void offersTheOtherSystemsAsOutputForms()
    {
        WriteFile(
            Path("body.txt"), "1001 741234.12 1043210.55 245.30 plot\n1002 741300.00 1043250.10 246.12 x\n");
        Open(Path("body.txt"));
        auto* forms = Find<QComboBox>(form.get(), "Forma");
        const int tm33 = forms->findText("ETRS89-TM33 N, E (EPSG:3045)");
        QVERIFY(tm33 >= 2);
        QVERIFY(forms->findText("S-JTSK/05 Y X kladné (EPSG:5515)") >= 2);
        QCOMPARE(forms->findText("S-JTSK Y X kladné (EPSG:5513)"), -1); // the list's own system
        forms->setCurrentIndex(tm33);
        QCOMPARE(EditText(form.get(), "Vystup"), Path("body_tm33.txt"));
        Click(form.get(), "BStart");
        QTRY_VERIFY(!form->Running());
        QCOMPARE(ReadFile(Path("body_tm33.txt")).split('\n').first(),
            QByteArray("1001 5548522.614 460185.793 290.570 plot"));
        forms->setCurrentIndex(0); // the remembered form back as the other cases expect it
    }

    // A list in a system the lines cannot tell: chosen in "Vstup:", its two
    // columns chosen in the table as the 1st and 2nd coordinate.
    void takesAListInAnotherSystemChosenAsInput()
    {
        WriteFile(Path("tm.txt"), "1001 5548522.614 460185.793 290.57 plot\n");
        Open(Path("tm.txt"));
        QVERIFY(!StartEnabled());
        auto* systems = Find<QComboBox>(form.get(), "Soustava");
        const int tm33 = systems->findText("ETRS89-TM33 N, E (EPSG:3045)");
        QVERIFY(tm33 >= 3);
        systems->setCurrentIndex(tm33);
        for (const auto& [combo, role] : { std::pair { "Role2", "1. souřadnice" },
                 std::pair { "Role3", "2. souřadnice" }, std::pair { "Role4", "výška" } }) {
            QTRY_VERIFY(form->findChild<QComboBox*>(combo) != nullptr
                && Find<QComboBox>(form.get(), combo)->findText(QString::fromUtf8(role)) >= 0);
            auto* box = Find<QComboBox>(form.get(), combo);
            box->setCurrentIndex(box->findText(QString::fromUtf8(role)));
            QTest::qWait(0);
        }
        QTRY_VERIFY(StartEnabled());
        QVERIFY2(LabelText(form.get(), "Rozpoznani").contains("ETRS89-TM33 N, E"),
            qPrintable(LabelText(form.get(), "Rozpoznani")));
        auto* forms = Find<QComboBox>(form.get(), "Forma");
        forms->setCurrentIndex(forms->findText("Y X kladné (geodetické)"));
        Click(form.get(), "BStart");
        QTRY_VERIFY(!form->Running());
        QCOMPARE(ReadFile(Path("tm_jtsk.txt")).split('\n').first(),
            QByteArray("1001 741234.119 1043210.549 245.300 plot"));
        forms->setCurrentIndex(0);
    }
};

PREVOD_GUI_TEST_MAIN(ListFormTest)
#include "list_form_test.moc"
