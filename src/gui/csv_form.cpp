#include "gui/csv_form.h"

#include "core/base/errors.h"
#include "core/convert/bulk_conversion.h"
#include "core/convert/gpkg_conversion.h"
#include "core/formats/class_dbf.h"
#include "gui/application.h"
#include "gui/conversion_map.h"
#include "gui/formkit.h"
#include "gui/message_boxes.h"

#include <QApplication>
#include <QComboBox>
#include <QFileDialog>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QSettings>
#include <QShowEvent>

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

QSettings UserSettings()
{
    return QSettings(QStringLiteral("prevod"), QStringLiteral("prevod"));
}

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

// The hourglass while a conversion runs; the default cursor again however it
// ends, an error included.
class HourglassCursor {
public:
    HourglassCursor() { QGuiApplication::setOverrideCursor(Qt::WaitCursor); }
    ~HourglassCursor() { Restore(); }
    HourglassCursor(const HourglassCursor&) = delete;
    HourglassCursor& operator=(const HourglassCursor&) = delete;

    void Restore()
    {
        if (shown_)
            QGuiApplication::restoreOverrideCursor();
        shown_ = false;
    }

private:
    bool shown_ = true;
};

// The messages of a conversion: the default cursor comes back before a box
// waits for the user's OK, since a message always ends the conversion's work.
class MessagesAfterHourglass final : public Notifier {
public:
    MessagesAfterHourglass(Notifier& messages, HourglassCursor& hourglass)
        : messages_(messages)
        , hourglass_(hourglass)
    {
    }
    void ShowMessage(const std::string& text) override
    {
        hourglass_.Restore();
        messages_.ShowMessage(text);
    }

private:
    Notifier& messages_;
    HourglassCursor& hourglass_;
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

    QWidget* tabOrder[] = { BOpen, CestaK, CestaSHP, EnazevB, BStart, RB_cs, RB_sc, LB, CBFormat, CBVrstva };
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

    mapWindow_ = new ConversionMapWindow(saveDialog_, this);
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
        const QSize size = mapWindow_->frameGeometry().size();
        QPoint at(dialog.right() + 8, dialog.top());
        if (const QScreen* screen = this->screen()) {
            const QRect area = screen->availableGeometry();
            if (at.x() + size.width() > area.right()) {
                if (dialog.left() - 8 - size.width() >= area.left())
                    at = QPoint(dialog.left() - 8 - size.width(), dialog.top());
                else
                    at = QPoint(std::max(area.left(), dialog.left()), dialog.bottom() + 8);
            }
        }
        mapWindow_->move(at);
        mapWindow_->show();
    }
}

void TFormCSV_SHP::SetDirectionTexts(
    const QString& open, const QString& folder, const QString& name, const QString& filter)
{
    LabelOpen->setText(open);
    LabelOpen->adjustSize();
    LabelCesta->setText(folder);
    LabelCesta->adjustSize();
    Lbody->setText(name);
    // Aligned to its right edge: a longer text grows to the left.
    const int right = Lbody->geometry().right();
    Lbody->adjustSize();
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

// The caption names the direction and, once it is chosen, the kind of
// input: "Převod CSV na SHP", "Převod GPX na SHP", "Převod SHP na CSV".
QString TFormCSV_SHP::Caption() const
{
    if (RB_sc->isChecked())
        return QStringLiteral("Převod SHP na CSV");
    return InputIsGpx() ? QStringLiteral("Převod GPX na SHP") : QStringLiteral("Převod CSV na SHP");
}

bool TFormCSV_SHP::InputIsGpx() const
{
    return RB_cs->isChecked() && !CestaK->text().isEmpty() && ReadsAsGpx(Text(CestaK));
}

void TFormCSV_SHP::ShowCaption()
{
    setWindowTitle(CaptionFor(Caption(), MethodOf(methods_)));
}

// Asks once before outputs that exist are replaced, naming them; true when
// the conversion may go on.
bool TFormCSV_SHP::MayReplaceOutputs(ConversionDirection direction, const ConversionTexts& texts)
{
    const std::vector<std::string> existing = ExistingOutputs(direction, texts);
    if (existing.empty())
        return true;
    std::string list;
    for (const std::string& path : existing)
        list += "\n" + path;
    return messages_.Ask("Tyto soubory už existují:" + list + "\n\nPřepsat je?");
}

void TFormCSV_SHP::RB_csClick()
{
    RB_sc->setChecked(false);
    SetDirectionTexts(QStringLiteral("CSV soubor:"), QStringLiteral("Cesta k vyslednemu SHP:"),
        QStringLiteral("Název bodové SHP vrstvy:"), kCsvFilter);
    LB->hide();
    LNazev->hide();
    EmptyTexts();
    ShowFormatChoice();
    ShowCaption();
}

void TFormCSV_SHP::RB_scClick()
{
    RB_cs->setChecked(false);
    SetDirectionTexts(QStringLiteral("Bodový SHP soubor:"), QStringLiteral("Cesta k vyslednemu CSV:"),
        QStringLiteral("Název CSV souboru:"), kShpFilter);
    LB->show();
    LNazev->show();
    EmptyTexts();
    ShowFormatChoice();
    ShowCaption();
}

void TFormCSV_SHP::BOpenClick()
{
    const QString path = files_.ChooseFile(this, ToolkitFilter(openDialogFilter_));
    if (path.isEmpty())
        return;
    CestaK->setText(path);
    LStav->clear(); // the line of the conversion before is not this file's
    ShowCaption();
    const OutputName proposed = ProposedOutput(path.toStdString());
    CestaSHP->setText(QString::fromStdString(proposed.Folder));
    EnazevB->setText(QString::fromStdString(proposed.BaseName));
    BStart->setFocus();
    ShowFormatChoice();
    if (RB_sc->isChecked() && SourceIsGeoPackage())
        ListGeoPackageLayers();
    else if (RB_sc->isChecked())
        ListTableFields();
    ShowSourceMap();
}

// The names of the layer's table fields, the first one chosen. A table that
// does not open is reported and the list keeps what it had.
void TFormCSV_SHP::ListTableFields()
{
    cdbf& table = dbfJtsk_;
    if (OpenTable(table, TableOfLayer(Text(CestaK)), messages_)) {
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
        messages_.ShowMessage("V GeoPackage " + QuotedText(path) + " není žádná bodová vrstva v S-JTSK");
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
    LStav->clear();
    const TransformMethod method = MethodOf(methods_);
    ShowCaption();
    const ConversionTexts texts { Text(CestaK), Text(CestaSHP), Text(EnazevB), method };
    const QList<QListWidgetItem*> selected = LB->selectedItems();
    const int nameField = selected.isEmpty() ? 0 : LB->row(selected.constFirst());
    const ConversionDirection direction
        = RB_cs->isChecked() ? ConversionDirection::CsvToShp : ConversionDirection::ShpToCsv;
    const bool geoPackage = direction == ConversionDirection::CsvToShp
        ? CBFormat->currentIndex() == kGeoPackageItem
        : SourceIsGeoPackage();
    // Asked before the hourglass: the question waits for the user. Missing
    // texts are refused by the conversion itself. A GeoPackage written to
    // keeps its other layers and replaces only the two of its name.
    const bool intoGeoPackage = geoPackage && direction == ConversionDirection::CsvToShp;
    if (!texts.Source.empty() && !texts.Folder.empty() && !texts.BaseName.empty() && !intoGeoPackage
        && !MayReplaceOutputs(direction, texts))
        return;

    HourglassCursor hourglass;
    MessagesAfterHourglass messages(messages_, hourglass);
    std::int64_t points = 0;
    const ConversionResult result = geoPackage
        ? StartGeoPackageConversion(
            direction, texts, CBVrstva->currentText().toStdString(), nameField, messages, {}, &points)
        : StartConversion(direction, texts, nameField, dbfWgs_, dbfJtsk_, messages, {}, &points);
    if (result == ConversionResult::NotPointLayer) {
        EmptyTexts();
        LB->clear();
        ShowFormatChoice();
    }
    if (result == ConversionResult::Done) {
        const QString named = direction == ConversionDirection::ShpToCsv ? QStringLiteral("SHP>>CSV")
            : InputIsGpx()                                               ? QStringLiteral("GPX>>SHP")
                                                                         : QStringLiteral("CSV>>SHP");
        LStav->setText(QStringLiteral("Převod %1 dokončen. Počet bodů: %2").arg(named).arg(points));
        mapWindow_->ShowResult(
            BulkReport(windowTitle().toStdString(), direction == ConversionDirection::CsvToShp, texts.Source,
                ExistingOutputs(direction, texts), method, points));
        mapWindow_->show();
    }
}

void TFormCSV_SHP::showEvent(QShowEvent* event)
{
    ShowCaption();
    QDialog::showEvent(event);
}

} // namespace prevod
