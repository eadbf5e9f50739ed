#include "gui/csv_form.h"
#include "gui/settings.h"

#include "core/base/errors.h"
#include "core/convert/bulk_conversion.h"
#include "core/convert/gpkg_conversion.h"
#include "core/formats/class_dbf.h"
#include "gui/application.h"
#include "gui/conversion_map.h"
#include "gui/czech_counts.h"
#include "gui/formkit.h"
#include "gui/message_boxes.h"

#include <QApplication>
#include <QComboBox>
#include <QFileDialog>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QShowEvent>

#include <algorithm>

namespace prevod {

namespace {

constexpr int kListItemHeight = 13;

// Both kinds of waypoint file together first, since a user exporting from
// a GPS app may have either, then each alone.
const QString kCsvFilter = QStringLiteral("Soubory GPS|*.csv;*.gpx|Soubory CSV|*.csv|Soubory GPX|*.gpx");
const QString kShpFilter = QStringLiteral(
    "Soubory shapefile a GeoPackage|*.shp;*.gpkg|Soubory shapefile|*.shp|Soubory GeoPackage|*.gpkg");

// The output format of CSV>>SHP, remembered in the user's settings beside
// the transformation method.
const QString kFormatKey = QStringLiteral("csv2shpFormat");
const QString kFormatGeoPackage = QStringLiteral("geopackage");
const QString kFormatShapefile = QStringLiteral("shapefile");
constexpr int kShapefileItem = 0;
constexpr int kGeoPackageItem = 1;

// "Soubory GPS|*.csv;*.gpx|Soubory CSV|*.csv" in the toolkit's form
// "Soubory GPS (*.csv *.gpx);;Soubory CSV (*.csv)".
QString ToolkitFilter(const QString& filter)
{
    const QStringList parts = filter.split(QLatin1Char('|'));
    if (parts.size() < 2)
        return filter;
    QStringList filters;
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        QString patterns = parts[i + 1];
        patterns.replace(QLatin1Char(';'), QLatin1Char(' '));
        filters << parts[i] + QStringLiteral(" (") + patterns + QLatin1Char(')');
    }
    return filters.join(QStringLiteral(";;"));
}

// The room a caption needs beside its text: the icon and the frame's
// buttons.
constexpr int kCaptionRoom = 150;

// The core's messages of a run on the worker thread, kept to be shown on the
// window's thread once it ended (none of them changes what the run does).
class KeptMessages final : public Notifier {
public:
    void ShowMessage(const std::string& text) override { texts.push_back(text); }
    std::vector<std::string> texts;
};

// A field name as the table holds it: UTF-8 where it is valid, else the
// bytes one by one.
QString FieldName(const std::string& name)
{
    const QString utf8 = QString::fromUtf8(name);
    return utf8.contains(QChar::ReplacementCharacter) ? QString::fromLatin1(name) : utf8;
}

} // namespace

QString FileOpenDialog::ChooseFile(QWidget* parent, const QString& filter)
{
    QFileDialog dialog(parent, QString(), QString(), filter);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::AnyFile);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return QString();
    return dialog.selectedFiles().constFirst();
}

TFormCSV_SHP::TFormCSV_SHP(
    GuiMessages& messages, FileChooser& files, cdbf& DbfWgs, cdbf& DbfJtsk, QWidget* parent)
    : QDialog(parent)
    , messages_(messages)
    , files_(files)
    , dbfWgs_(DbfWgs)
    , dbfJtsk_(DbfJtsk)
    , openDialogFilter_(kCsvFilter)
{
    setObjectName(QStringLiteral("FormCSV_SHP"));
    setWindowTitle(QStringLiteral("Převod CSV na SHP"));
    SetOuterSizeCentred(this, 399, 334);
    move(453, 200); // its designed place, not the centre
    KeepOnScreen(this);

    Lcs = AddLabel(this, "Lcs", QStringLiteral("CSV>>SHP"), QRect(184, 8, 55, 13));
    Label1 = AddLabel(this, "Label1", QStringLiteral("SHP>>CSV"), QRect(256, 8, 55, 13));
    RB_cs = AddRadioButton(this, "RB_cs", QRect(208, 24, 17, 17));
    RB_sc = AddRadioButton(this, "RB_sc", QRect(280, 24, 17, 17));
    RB_cs->setChecked(true);
    LabelOpen = AddLabel(this, "LabelOpen", QStringLiteral("CSV soubor:"), QRect(24, 32, 59, 13));
    CestaK = AddEdit(this, "CestaK", QRect(24, 52, 321, 21));
    CestaK->setEnabled(false); // filled from the file dialog only
    BOpen = AddButton(this, "BOpen", QStringLiteral("..."), QRect(344, 52, 25, 21));
    BOpen->setToolTip(QStringLiteral("Otevři ..."));
    LabelCesta
        = AddLabel(this, "LabelCesta", QStringLiteral("Cesta k vyslednemu SHP:"), QRect(24, 80, 123, 13));
    CestaSHP = AddEdit(this, "CestaSHP", QRect(24, 96, 337, 21));
    Lbody = AddLabel(this, "Lbody", QStringLiteral("Název bodové SHP vrstvy:"), QRect(88, 132, 129, 13),
        kNormalFont, Qt::AlignRight);
    EnazevB = AddEdit(this, "EnazevB", QRect(224, 128, 137, 21));
    LNazev = AddLabel(this, "LNazev", QStringLiteral("Vyber pole s názvem bodu:"), QRect(28, 156, 128, 13));
    LNazev->hide();
    BStart = AddButton(this, "BStart", QStringLiteral("Start"), QRect(232, 168, 75, 25));
    BStart->setAutoDefault(true);
    BOpen->setAutoDefault(false);

    LB = new QListWidget(this);
    LB->setObjectName(QStringLiteral("LB"));
    LB->setFont(FormFont(kNormalFont));
    LB->setSelectionMode(QAbstractItemView::SingleSelection);
    LB->setUniformItemSizes(true);
    LB->setStyleSheet(QStringLiteral("QListWidget::item { height: %1px; }").arg(kListItemHeight));
    LB->setGeometry(24, 176, 121, 73);
    LB->hide();

    // Below the list, clear of every other control; no box to close.
    LStav = AddLabel(this, "LStav", QString(), QRect(24, 264, 345, 13));

    // Where the list of fields stands in the other direction.
    LFormat = AddLabel(this, "LFormat", QStringLiteral("Formát výstupu:"), QRect(28, 156, 128, 13));
    CBFormat = new QComboBox(this);
    CBFormat->setObjectName(QStringLiteral("CBFormat"));
    CBFormat->setFont(FormFont(kNormalFont));
    CBFormat->addItems({ QStringLiteral("Shapefile"), QStringLiteral("GeoPackage") });
    CBFormat->setGeometry(24, 176, 121, 21);
    CBFormat->setCurrentIndex(
        UserSettings().value(kFormatKey).toString() == kFormatGeoPackage ? kGeoPackageItem : kShapefileItem);
    // Beside the list of fields, below Start.
    LVrstva = AddLabel(this, "LVrstva", QStringLiteral("Vrstva GeoPackage:"), QRect(160, 204, 128, 13));
    CBVrstva = new QComboBox(this);
    CBVrstva->setObjectName(QStringLiteral("CBVrstva"));
    CBVrstva->setFont(FormFont(kNormalFont));
    CBVrstva->setGeometry(160, 220, 209, 21);
    LVrstva->hide();
    CBVrstva->hide();

    // Below the line of the run, as in the list dialog.
    Prubeh = new QProgressBar(this);
    Prubeh->setObjectName(QStringLiteral("Prubeh"));
    Prubeh->setFont(FormFont(kNormalFont));
    Prubeh->setRange(0, 100);
    Prubeh->setValue(0);
    Prubeh->setTextVisible(false);
    Prubeh->setGeometry(24, 283, 262, 17);
    BCancel = AddButton(this, "BCancel", QStringLiteral("Zrušit"), QRect(294, 279, 75, 25));
    BCancel->setAutoDefault(false);
    BCancel->setEnabled(false);

    QWidget* tabOrder[]
        = { BOpen, CestaK, CestaSHP, EnazevB, BStart, RB_cs, RB_sc, LB, CBFormat, CBVrstva, BCancel };
    for (std::size_t i = 1; i < std::size(tabOrder); ++i)
        setTabOrder(tabOrder[i - 1], tabOrder[i]);

    connect(BOpen, &QPushButton::clicked, this, Action(this, &TFormCSV_SHP::BOpenClick));
    // A direction's handler runs when the user selects it, not when the one
    // already selected is clicked again.
    connect(RB_cs, &QRadioButton::toggled, this, [this](bool on) {
        if (on)
            Action(this, &TFormCSV_SHP::RB_csClick)();
    });
    connect(RB_sc, &QRadioButton::toggled, this, [this](bool on) {
        if (on)
            Action(this, &TFormCSV_SHP::RB_scClick)();
    });
    connect(BStart, &QPushButton::clicked, this, Action(this, &TFormCSV_SHP::BStartClick));
    connect(CBFormat, &QComboBox::activated, this, Action(this, &TFormCSV_SHP::CBFormatChange));
    connect(CBVrstva, &QComboBox::activated, this, Action(this, &TFormCSV_SHP::CBVrstvaChange));
    connect(BCancel, &QPushButton::clicked, this, Action(this, &TFormCSV_SHP::CancelClick));
    // A name ending with ".gpx" writes GPX: the caption and labels say so
    // at once.
    connect(EnazevB, &QLineEdit::textChanged, this, [this] { ShowTexts(); });

    mapWindow_ = new ConversionMapWindow(saveDialog_, this);
}

TFormCSV_SHP::~TFormCSV_SHP()
{
    cancel_ = true;
    if (worker_.joinable())
        worker_.join();
}

// The points of the chosen file on the map beside the dialog: waypoints, or
// the S-JTSK layer's points, of a shapefile or of a GeoPackage's chosen layer.
void TFormCSV_SHP::ShowSourceMap()
{
    if (CestaK->text().isEmpty())
        return;
    if (RB_sc->isChecked() && SourceIsGeoPackage()) {
        if (CBVrstva->currentText().isEmpty())
            return;
        mapWindow_->ShowGeoPackageLayer(CestaK->text(), CBVrstva->currentText());
    } else {
        mapWindow_->ShowSource(CestaK->text(), RB_sc->isChecked());
    }
    if (!mapWindow_->isVisible()) {
        // Beside the dialog where the screen has room: right, else left,
        // else below.
        const QRect dialog = frameGeometry();
        const QSize size = mapWindow_->frameGeometry().size() == mapWindow_->size()
            ? mapWindow_->size() + ConversionMapWindow::FrameAllowance() // no frame yet
            : mapWindow_->frameGeometry().size();
        QPoint at(dialog.right() + 8, dialog.top());
        if (const QScreen* screen = this->screen()) {
            const QRect area = screen->availableGeometry();
            if (at.x() + size.width() > area.right()) {
                if (dialog.left() - 8 - size.width() >= area.left())
                    at = QPoint(dialog.left() - 8 - size.width(), dialog.top());
                else
                    at = QPoint(std::max(area.left(), dialog.left()), dialog.bottom() + 8);
            }
            // On the screen whole, over the dialog where it must.
            at.setX(std::max(area.left(), std::min(at.x(), area.right() + 1 - size.width())));
            at.setY(std::max(area.top(), std::min(at.y(), area.bottom() + 1 - size.height())));
        }
        mapWindow_->move(at);
        mapWindow_->show();
    }
}

void TFormCSV_SHP::SetDirectionTexts(
    const QString& open, const QString& folder, const QString& name, const QString& filter)
{
    // A label is never narrower than drawn; a longer text widens it.
    const auto fit = [](QLabel* label, const QString& text, int drawnWidth) {
        label->setText(text);
        label->resize(std::max(drawnWidth, label->sizeHint().width()), label->height());
    };
    fit(LabelOpen, open, 59);
    fit(LabelCesta, folder, 123);
    // Aligned to its right edge: a longer text grows to the left.
    const int right = Lbody->geometry().right();
    fit(Lbody, name, 129);
    Lbody->move(right + 1 - Lbody->width(), Lbody->y());
    openDialogFilter_ = filter;
}

void TFormCSV_SHP::EmptyTexts()
{
    LStav->clear();
    CestaK->clear();
    CestaSHP->clear();
    EnazevB->clear();
}

// The caption names the direction by what is read and written: "Převod CSV
// na SHP", "Převod GPX na GeoPackage", "Převod SHP na CSV", "Převod
// GeoPackage na GPX".
QString TFormCSV_SHP::Caption() const
{
    return QStringLiteral("Převod %1 na %2").arg(FromName(), ToName());
}

QString TFormCSV_SHP::FromName() const
{
    if (RB_sc->isChecked())
        return SourceIsGeoPackage() ? QStringLiteral("GeoPackage") : QStringLiteral("SHP");
    return InputIsGpx() ? QStringLiteral("GPX") : QStringLiteral("CSV");
}

QString TFormCSV_SHP::ToName() const
{
    if (RB_sc->isChecked())
        return OutputIsGpx() ? QStringLiteral("GPX") : QStringLiteral("CSV");
    return WritesGeoPackage() ? QStringLiteral("GeoPackage") : QStringLiteral("SHP");
}

bool TFormCSV_SHP::InputIsGpx() const
{
    return RB_cs->isChecked() && !CestaK->text().isEmpty() && ReadsAsGpx(Text(CestaK));
}

bool TFormCSV_SHP::WritesGeoPackage() const
{
    return RB_cs->isChecked() && CBFormat->currentIndex() == kGeoPackageItem;
}

// SHP>>CSV writes GPX when the name ends with ".gpx".
bool TFormCSV_SHP::OutputIsGpx() const
{
    return RB_sc->isChecked() && EnazevB->text().endsWith(QStringLiteral(".gpx"), Qt::CaseInsensitive);
}

void TFormCSV_SHP::ShowCaption()
{
    setWindowTitle(CaptionFor(Caption(), MethodOf(methods_)));
    FitCaption();
}

// The window widens so that its caption is never cut ("(o… transformace
// ČÚZK)"); it never narrows below the width it has.
void TFormCSV_SHP::FitCaption()
{
    QFont font = QApplication::font();
    font.setBold(true);
    int needed = QFontMetrics(font).horizontalAdvance(windowTitle()) + kCaptionRoom;
    // Never wider than the screen (at a scale of 2 on a small one).
    if (const QScreen* shown = screen())
        needed = std::min(needed, shown->availableGeometry().width());
    if (width() < needed)
        resize(needed, height());
}

// The labels say what the chosen input and output are; the texts drawn for
// CSV and shapefiles stay theirs.
void TFormCSV_SHP::ShowTexts()
{
    if (RB_sc->isChecked()) {
        const bool gpx = OutputIsGpx();
        SetDirectionTexts(SourceIsGeoPackage() ? QStringLiteral("Soubor GeoPackage:")
                                               : QStringLiteral("Bodový SHP soubor:"),
            gpx ? QStringLiteral("Cesta k výslednému GPX:") : QStringLiteral("Cesta k vyslednemu CSV:"),
            gpx ? QStringLiteral("Název GPX souboru:") : QStringLiteral("Název CSV souboru:"), kShpFilter);
    } else {
        const bool geoPackage = WritesGeoPackage();
        SetDirectionTexts(InputIsGpx() ? QStringLiteral("GPX soubor:") : QStringLiteral("CSV soubor:"),
            geoPackage ? QStringLiteral("Cesta k výslednému GeoPackage:")
                       : QStringLiteral("Cesta k vyslednemu SHP:"),
            geoPackage ? QStringLiteral("Název GeoPackage:") : QStringLiteral("Název bodové SHP vrstvy:"),
            kCsvFilter);
    }
    ShowCaption();
}

// Asks once before outputs that exist are replaced, naming them; true when
// the conversion may go on.
bool TFormCSV_SHP::MayReplaceOutputs(ConversionDirection direction, const ConversionTexts& texts)
{
    const std::vector<std::string> existing = ExistingOutputs(direction, texts);
    return existing.empty() || messages_.Ask(ReplaceFilesQuestion(existing));
}

// A GeoPackage written to keeps its other layers: the question names the
// two of the output's name that it holds already.
bool TFormCSV_SHP::MayReplaceLayers(const ConversionTexts& texts)
{
    const std::string path = GeoPackageOutputPath(OutputOf(texts));
    const CsvToGpkgPaths paths = CsvToGpkgPathsFor(texts.Source, path);
    const std::vector<std::string> existing
        = ExistingGeoPackageLayers(path, { paths.WgsLayer, paths.JtskLayer });
    return existing.empty() || messages_.Ask(ReplaceLayersQuestion(path, existing));
}

void TFormCSV_SHP::RB_csClick()
{
    RB_sc->setChecked(false);
    LB->hide();
    LNazev->hide();
    EmptyTexts();
    ShowFormatChoice();
    ShowTexts();
}

void TFormCSV_SHP::RB_scClick()
{
    RB_cs->setChecked(false);
    LB->show();
    LNazev->show();
    EmptyTexts();
    ShowFormatChoice();
    ShowTexts();
}

void TFormCSV_SHP::BOpenClick()
{
    const QString path = files_.ChooseFile(this, ToolkitFilter(openDialogFilter_));
    if (path.isEmpty())
        return;
    CestaK->setText(path);
    LStav->clear(); // the line of the conversion before is not this file's
    Prubeh->setValue(0);
    const OutputName proposed = ProposedOutput(path.toStdString());
    CestaSHP->setText(QString::fromStdString(proposed.Folder));
    EnazevB->setText(QString::fromStdString(proposed.BaseName));
    BStart->setFocus();
    ShowFormatChoice();
    ShowTexts();
    if (RB_sc->isChecked() && SourceIsGeoPackage())
        ListGeoPackageLayers();
    else if (RB_sc->isChecked())
        ListTableFields();
    ShowSourceMap();
}

// The names of the layer's table fields, the first one chosen. A table that
// does not open, or a layer whose files disagree, is reported and the list
// keeps what it had.
void TFormCSV_SHP::ListTableFields()
{
    // The table's own failure text is English ("File not found."): said
    // behind what it is about.
    struct TableMessages final : Notifier {
        Notifier& messages;
        std::string path;
        TableMessages(Notifier& m, std::string p)
            : messages(m)
            , path(std::move(p))
        {
        }
        void ShowMessage(const std::string& text) override
        {
            // The core's texts name the file already; the table's own English
            // ones do not.
            messages.ShowMessage("Tabulku atributů nelze otevřít: " + AboutFile(path, text));
        }
    };
    cdbf& table = dbfJtsk_;
    TableMessages messages(messages_, TableOfLayer(Text(CestaK)));
    if (OpenLayerTable(table, Text(CestaK), messages)) {
        LB->clear();
        for (const cfield& field : table.Fields)
            LB->addItem(FieldName(field.Name));
        LB->setCurrentRow(0);
    }
    table.CloseFile();
}

bool TFormCSV_SHP::SourceIsGeoPackage() const
{
    return IsGeoPackagePath(Text(CestaK));
}

// The format choice in CSV>>SHP; the layers of a GeoPackage in SHP>>CSV
// once one is chosen.
void TFormCSV_SHP::ShowFormatChoice()
{
    const bool toCsv = RB_sc->isChecked();
    LFormat->setVisible(!toCsv);
    CBFormat->setVisible(!toCsv);
    const bool layers = toCsv && SourceIsGeoPackage();
    LVrstva->setVisible(layers);
    CBVrstva->setVisible(layers);
    if (!layers)
        CBVrstva->clear();
}

void TFormCSV_SHP::CBFormatChange()
{
    UserSettings().setValue(
        kFormatKey, CBFormat->currentIndex() == kGeoPackageItem ? kFormatGeoPackage : kFormatShapefile);
    ShowTexts();
}

// The GeoPackage's S-JTSK point layers, the first one chosen; a GeoPackage
// without one is reported and leaves the list empty.
void TFormCSV_SHP::ListGeoPackageLayers()
{
    CBVrstva->clear();
    const std::string path = Text(CestaK);
    GeoPackageReader reader(path);
    for (const GeoPackageLayer& layer : reader.Layers()) {
        if (IsJtskPointLayer(layer))
            CBVrstva->addItem(QString::fromStdString(layer.Name));
    }
    if (CBVrstva->count() == 0) {
        LB->clear();
        messages_.ShowMessage("V GeoPackage " + QuotedName(path) + " není žádná bodová vrstva v S-JTSK");
        return;
    }
    CBVrstva->setCurrentIndex(0);
    CBVrstvaChange();
}

// The chosen layer names the waypoint file and gives the list of fields.
void TFormCSV_SHP::CBVrstvaChange()
{
    const std::string name = CBVrstva->currentText().toStdString();
    if (name.empty())
        return;
    EnazevB->setText(QString::fromStdString(name));
    GeoPackageReader reader(Text(CestaK));
    for (const GeoPackageLayer& layer : reader.Layers()) {
        if (layer.Name != name)
            continue;
        LB->clear();
        for (const std::string& field : reader.FieldNames(layer))
            LB->addItem(FieldName(field));
        LB->setCurrentRow(0);
    }
    ShowSourceMap();
}

void TFormCSV_SHP::BStartClick()
{
    if (Running())
        return;
    LStav->clear();
    Prubeh->setValue(0);
    const TransformMethod method = MethodOf(methods_);
    ShowCaption();
    const ConversionTexts texts { Text(CestaK), Text(CestaSHP), Text(EnazevB), method };
    const QList<QListWidgetItem*> selected = LB->selectedItems();
    const int nameField = selected.isEmpty() ? 0 : LB->row(selected.constFirst());
    RunOutcome outcome;
    outcome.Texts = texts;
    outcome.Direction = RB_cs->isChecked() ? ConversionDirection::CsvToShp : ConversionDirection::ShpToCsv;
    outcome.GeoPackage
        = outcome.Direction == ConversionDirection::CsvToShp ? WritesGeoPackage() : SourceIsGeoPackage();
    outcome.Named = FromName() + QStringLiteral(">>") + ToName();
    // Asked before the run: the question waits for the user. Missing texts
    // are refused by the conversion itself.
    if (!texts.Source.empty() && !texts.Folder.empty() && !texts.BaseName.empty()) {
        const bool intoGeoPackage = outcome.GeoPackage && outcome.Direction == ConversionDirection::CsvToShp;
        if (intoGeoPackage ? !MayReplaceLayers(texts) : !MayReplaceOutputs(outcome.Direction, texts))
            return;
    }

    cancel_ = false;
    SetRunning(true);
    Prubeh->setRange(0, 0); // busy: the number of points is not known ahead
    const std::string layer = CBVrstva->currentText().toStdString();
    // The count so far, on the window's thread; Cancel ends the run at the
    // next count.
    const ConversionProgress progress = [this](std::int64_t points) {
        if (cancel_)
            throw CancelledError("Převod zrušen");
        QMetaObject::invokeMethod(
            this,
            [this, points] { LStav->setText(QStringLiteral("Zatím převedeno %1…").arg(PointCount(points))); },
            Qt::QueuedConnection);
    };
    worker_ = std::thread([this, texts, nameField, layer, progress, outcome]() mutable {
        KeptMessages messages;
        std::int64_t points = -1;
        try {
            outcome.Result = outcome.GeoPackage ? StartGeoPackageConversion(
                                 outcome.Direction, texts, layer, nameField, messages, progress, &points)
                                                : StartConversion(outcome.Direction, texts, nameField,
                                                    dbfWgs_, dbfJtsk_, messages, progress, &points);
        } catch (const CancelledError&) {
            outcome.Cancelled = true;
        } catch (const std::exception& e) {
            outcome.Error = CzechErrorText(e);
        } catch (...) {
            outcome.Error = "Chyba programu: Unknown error";
        }
        outcome.Points = points;
        outcome.Messages = std::move(messages.texts);
        QMetaObject::invokeMethod(
            this, [this, outcome] { Finished(outcome); }, Qt::QueuedConnection);
    });
}

void TFormCSV_SHP::CancelClick()
{
    cancel_ = true;
}

// Esc and the frame's close button cancel a running conversion; else they
// close the dialog.
void TFormCSV_SHP::reject()
{
    if (Running()) {
        CancelClick();
        return;
    }
    QDialog::reject();
}

// While a conversion runs only Cancel takes a click.
void TFormCSV_SHP::SetRunning(bool running)
{
    for (QWidget* control : std::initializer_list<QWidget*> {
             BOpen, BStart, RB_cs, RB_sc, CestaSHP, EnazevB, LB, CBFormat, CBVrstva })
        control->setEnabled(!running);
    BCancel->setEnabled(running);
}

// The error, and what the run left: the points a bad waypoint left in the
// shapefiles, or nothing at all (a GeoPackage goes back as it was, and a
// file that failed leaves the earlier layers).
std::string TFormCSV_SHP::ErrorReport(const RunOutcome& outcome) const
{
    std::string text = WithFullStop(outcome.Error);
    if (outcome.Direction != ConversionDirection::CsvToShp)
        return text;
    if (!outcome.GeoPackage && outcome.Points >= 0)
        return text + "\n\nVrstvy teď obsahují " + PointCount(outcome.Points).toStdString()
            + " před touto chybou, zbytek souboru nebyl převeden.";
    return text + "\n\nNic nebylo zapsáno.";
}

void TFormCSV_SHP::Finished(const RunOutcome& outcome)
{
    if (worker_.joinable())
        worker_.join();
    SetRunning(false);
    Prubeh->setRange(0, 100);
    Prubeh->setValue(0);
    LStav->clear();
    if (isActiveWindow())
        BStart->setFocus();
    for (const std::string& text : outcome.Messages)
        messages_.ShowMessage(text);
    if (outcome.Cancelled) {
        LStav->setText(QStringLiteral("Převod zrušen, nic nebylo zapsáno."));
        return;
    }
    if (!outcome.Error.empty()) {
        messages_.ShowError(ErrorReport(outcome));
        return;
    }
    if (outcome.Result == ConversionResult::NotPointLayer) {
        EmptyTexts();
        LB->clear();
        ShowFormatChoice();
        ShowTexts();
    }
    if (outcome.Result == ConversionResult::Done) {
        Prubeh->setValue(100);
        LStav->setText(
            QStringLiteral("Převod %1 dokončen. Počet bodů: %2").arg(outcome.Named).arg(outcome.Points));
        mapWindow_->ShowResult(BulkReport(windowTitle().toStdString(),
            outcome.Direction == ConversionDirection::CsvToShp, outcome.Texts.Source,
            ExistingOutputs(outcome.Direction, outcome.Texts), outcome.Texts.Method, outcome.Points));
        mapWindow_->show();
    }
}

void TFormCSV_SHP::showEvent(QShowEvent* event)
{
    // The line and the bar of the last run belong to it, not to this showing.
    if (!Running()) {
        LStav->clear();
        Prubeh->setValue(0);
    }
    ShowTexts();
    QDialog::showEvent(event);
}

} // namespace prevod
