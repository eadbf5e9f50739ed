#include "gui/list_form.h"

#include "core/base/errors.h"
#include "gui/application.h"
#include "gui/csv_form.h"
#include "gui/formkit.h"
#include "gui/map_view.h"
#include "gui/message_boxes.h"

#include <QComboBox>
#include <QFileDialog>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QSettings>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <array>

namespace prevod {

namespace {

const QString kCaption = QStringLiteral("Převod seznamu bodů");

// The points the map before Start reads of a list at most: a few tenths of
// a second on the window's thread.
constexpr std::uint64_t kPreviewMapPoints = 200000;

// The roles a column can take for each input system, as the table's header
// names them.
struct RoleItem {
    const char* name;
    ColumnRole role;
};

std::array<RoleItem, 5> RoleItems(ListInputKind kind)
{
    switch (kind) {
    case ListInputKind::Geographic:
        return { { { "Číslo bodu", ColumnRole::Number }, { "B", ColumnRole::Latitude },
            { "L", ColumnRole::Longitude }, { "h", ColumnRole::Height },
            { "ponechat", ColumnRole::Other } } };
    case ListInputKind::SurveyJtsk:
        return { { { "Číslo bodu", ColumnRole::Number }, { "Y", ColumnRole::SurveyY },
            { "X", ColumnRole::SurveyX }, { "H", ColumnRole::Height }, { "ponechat", ColumnRole::Other } } };
    case ListInputKind::OwnJtsk:
        break;
    }
    return { { { "Číslo bodu", ColumnRole::Number }, { "X", ColumnRole::OwnX }, { "Y", ColumnRole::OwnY },
        { "H", ColumnRole::Height }, { "ponechat", ColumnRole::Other } } };
}

// The two coordinate roles of each system in the order the system writes
// them: a change of system gives each coordinate column the new system's
// role in the same place.
std::array<ColumnRole, 2> CoordinateRoles(ListInputKind kind)
{
    switch (kind) {
    case ListInputKind::Geographic:
        return { ColumnRole::Latitude, ColumnRole::Longitude };
    case ListInputKind::SurveyJtsk:
        return { ColumnRole::SurveyY, ColumnRole::SurveyX };
    case ListInputKind::OwnJtsk:
        break;
    }
    return { ColumnRole::OwnX, ColumnRole::OwnY };
}

QString RoleText(ColumnRole role, ListInputKind kind)
{
    for (const RoleItem& item : RoleItems(kind)) {
        if (item.role == role)
            return QString::fromUtf8(item.name);
    }
    // A role of another system, before the table follows a change.
    for (ListInputKind other :
        { ListInputKind::Geographic, ListInputKind::SurveyJtsk, ListInputKind::OwnJtsk }) {
        for (const RoleItem& item : RoleItems(other)) {
            if (item.role == role)
                return QString::fromUtf8(item.name);
        }
    }
    return QStringLiteral("ponechat");
}

const char* const kSystems[] = { "WGS84/ETRS89 B L", "S-JTSK Y X kladné", "S-JTSK X Y záporné (EPSG:5514)" };
const ListInputKind kSystemKinds[]
    = { ListInputKind::Geographic, ListInputKind::SurveyJtsk, ListInputKind::OwnJtsk };

struct FormItem {
    const char* name;
    ListOutputForm form;
};
const FormItem kJtskForms[] = { { "X Y záporné (EPSG:5514)", ListOutputForm::Jtsk },
    { "Y X kladné (geodetické)", ListOutputForm::JtskYX } };
const FormItem kWgsForms[]
    = { { "stupně desetinně", ListOutputForm::Wgs }, { "° ′ ″", ListOutputForm::WgsDms } };

QString FormKey(ListInputKind kind)
{
    return kind == ListInputKind::Geographic ? QStringLiteral("seznam/formaJtsk")
                                             : QStringLiteral("seznam/formaWgs");
}

QSettings UserSettings()
{
    return QSettings(QStringLiteral("prevod"), QStringLiteral("prevod"));
}

QString LayoutSummary(const ListLayout& layout)
{
    QString separator;
    switch (layout.Separator) {
    case ListSeparator::Blanks:
        separator = QStringLiteral("mezery");
        break;
    case ListSeparator::Semicolon:
        separator = QStringLiteral("středník");
        break;
    case ListSeparator::Comma:
        separator = QStringLiteral("čárka");
        break;
    }
    const QString mark = layout.Mark == DecimalMark::Comma ? QStringLiteral("desetinná čárka")
                                                           : QStringLiteral("desetinná tečka");
    const QString header = layout.HeaderLine == 0
        ? QStringLiteral("bez hlavičky")
        : QStringLiteral("hlavička na řádku %1").arg(layout.HeaderLine);
    const int system = static_cast<int>(
        std::find(std::begin(kSystemKinds), std::end(kSystemKinds), layout.Kind) - std::begin(kSystemKinds));
    const QString kind = system < 3 ? QString::fromUtf8(kSystems[system]) : QString();
    return QStringLiteral("Rozpoznáno: oddělovač %1, %2, %3, %4.").arg(separator, mark, header, kind);
}

// Whether the roles chosen make a whole layout: both coordinates of one
// system, and at most one height. The reader is given only such columns.
bool CompleteColumns(const std::vector<ListColumn>& columns)
{
    const auto count = [&](ColumnRole role) {
        return std::count_if(
            columns.begin(), columns.end(), [&](const ListColumn& c) { return c.Role == role; });
    };
    if (count(ColumnRole::Height) > 1)
        return false;
    int systems = 0;
    bool whole = true;
    for (ListInputKind kind :
        { ListInputKind::Geographic, ListInputKind::SurveyJtsk, ListInputKind::OwnJtsk }) {
        const auto roles = CoordinateRoles(kind);
        const auto first = count(roles[0]);
        const auto second = count(roles[1]);
        if (first + second == 0)
            continue;
        ++systems;
        whole = whole && first == 1 && second == 1;
    }
    return systems == 1 && whole;
}

QComboBox* AddCombo(QWidget* parent, const char* name, std::initializer_list<const char*> items)
{
    auto* combo = new QComboBox(parent);
    combo->setObjectName(QLatin1String(name));
    for (const char* item : items)
        combo->addItem(QString::fromUtf8(item));
    return combo;
}

} // namespace

QString FileSaveDialog::ChooseSaveFile(QWidget* parent, const QString& filter, const QString& proposed)
{
    return QFileDialog::getSaveFileName(parent, QStringLiteral("Uložit jako"), proposed, filter);
}

QString TListForm::InputFilter()
{
    return QStringLiteral("Seznamy bodů (*.txt *.csv *.xyz);;Všechny soubory (*)");
}

TListForm::TListForm(GuiMessages& messages, FileChooser& files, SaveChooser& saves, QWidget* parent)
    : QDialog(parent)
    , messages_(messages)
    , files_(files)
    , saves_(saves)
{
    setObjectName(QStringLiteral("ListForm"));
    setWindowTitle(kCaption);
    setFont(FormFont(kNormalFont));
    resize(960, 600);

    Vstup = new QLineEdit(this);
    Vstup->setObjectName(QStringLiteral("Vstup"));
    BOpen = new QPushButton(QStringLiteral("..."), this);
    BOpen->setObjectName(QStringLiteral("BOpen"));
    auto* inputRow = new QHBoxLayout;
    inputRow->addWidget(new QLabel(QStringLiteral("Seznam:"), this));
    inputRow->addWidget(Vstup, 1);
    inputRow->addWidget(BOpen);

    Oddelovac = AddCombo(this, "Oddelovac", { "automaticky", "mezery", "středník", "čárka" });
    DesetinnaZnacka = AddCombo(this, "DesetinnaZnacka", { "automaticky", "tečka", "čárka" });
    Hlavicka = AddCombo(this, "Hlavicka", { "automaticky", "ano", "ne" });
    Soustava = AddCombo(this, "Soustava", { kSystems[0], kSystems[1], kSystems[2] });
    auto* layoutRow = new QHBoxLayout;
    for (auto [caption, combo] :
        { std::pair { "Oddělovač:", Oddelovac }, std::pair { "Desetinná značka:", DesetinnaZnacka },
            std::pair { "Hlavička:", Hlavicka }, std::pair { "Vstup:", Soustava } }) {
        layoutRow->addWidget(new QLabel(QString::fromUtf8(caption), this));
        layoutRow->addWidget(combo);
    }
    layoutRow->addStretch(1);

    Rozpoznani = new QLabel(this);
    Rozpoznani->setObjectName(QStringLiteral("Rozpoznani"));
    Rozpoznani->setWordWrap(true);
    Rozpoznani->setTextInteractionFlags(Qt::TextSelectableByMouse);

    Nahled = new QTableWidget(this);
    Nahled->setObjectName(QStringLiteral("Nahled"));
    Nahled->setEditTriggers(QAbstractItemView::NoEditTriggers);
    Nahled->verticalHeader()->setVisible(false);

    Forma = new QComboBox(this);
    Forma->setObjectName(QStringLiteral("Forma"));
    Vystup = new QLineEdit(this);
    Vystup->setObjectName(QStringLiteral("Vystup"));
    BSave = new QPushButton(QStringLiteral("..."), this);
    BSave->setObjectName(QStringLiteral("BSave"));
    auto* outputRow = new QHBoxLayout;
    outputRow->addWidget(new QLabel(QStringLiteral("Výstup:"), this));
    outputRow->addWidget(Forma);
    outputRow->addWidget(Vystup, 1);
    outputRow->addWidget(BSave);

    BStart = new QPushButton(QStringLiteral("Start"), this);
    BStart->setObjectName(QStringLiteral("BStart"));
    BCancel = new QPushButton(QStringLiteral("Zrušit"), this);
    BCancel->setObjectName(QStringLiteral("BCancel"));
    Prubeh = new QProgressBar(this);
    Prubeh->setObjectName(QStringLiteral("Prubeh"));
    Prubeh->setRange(0, 100);
    Prubeh->setValue(0);
    auto* runRow = new QHBoxLayout;
    runRow->addWidget(Prubeh, 1);
    runRow->addWidget(BStart);
    runRow->addWidget(BCancel);
    BProtokol = new QPushButton(QStringLiteral("Protokol…"), this);
    BProtokol->setObjectName(QStringLiteral("BProtokol"));
    BProtokol->setEnabled(false);
    runRow->addWidget(BProtokol);

    Vysledek = new QLabel(this);
    Vysledek->setObjectName(QStringLiteral("Vysledek"));
    Chyby = new QListWidget(this);
    Chyby->setObjectName(QStringLiteral("Chyby"));
    Chyby->setMaximumHeight(110);

    auto* column = new QVBoxLayout(this);
    column->addLayout(inputRow);
    column->addLayout(layoutRow);
    column->addWidget(Rozpoznani);
    // The preview's table and the map of the points side by side.
    Mapa = new MapView(this);
    auto* middle = new QHBoxLayout;
    middle->addWidget(Nahled, 3);
    middle->addWidget(Mapa, 2);
    column->addLayout(middle, 1);
    column->addLayout(outputRow);
    column->addLayout(runRow);
    column->addWidget(Vysledek);
    column->addWidget(Chyby);

    Forma->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    Forma->setMinimumContentsLength(22);
    for (QPushButton* button : { BOpen, BSave })
        button->setMaximumWidth(40);

    // Enter starts; the other buttons never take it.
    BStart->setDefault(true);
    for (QPushButton* button : { BOpen, BSave, BCancel, BProtokol })
        button->setAutoDefault(false);
    BCancel->setEnabled(false);
    BStart->setEnabled(false);

    connect(BOpen, &QPushButton::clicked, this, Action(this, &TListForm::OpenClick));
    connect(BSave, &QPushButton::clicked, this, Action(this, &TListForm::SaveClick));
    connect(BStart, &QPushButton::clicked, this, Action(this, &TListForm::StartClick));
    connect(BCancel, &QPushButton::clicked, this, Action(this, &TListForm::CancelClick));
    connect(BProtokol, &QPushButton::clicked, this, Action(this, &TListForm::ProtokolClick));
    connect(Mapa, &MapView::PointClicked, this, &TListForm::SelectLine);
    connect(Vstup, &QLineEdit::editingFinished, this, Action([this] {
        outputEdited_ = false;
        columns_.reset();
        Inspect();
    }));
    // Other cells, other columns: the roles chosen for the old ones go.
    connect(Oddelovac, &QComboBox::currentIndexChanged, this, [this] {
        if (!filling_)
            columns_.reset();
    });
    for (QComboBox* combo : { Oddelovac, DesetinnaZnacka, Hlavicka }) {
        connect(combo, &QComboBox::currentIndexChanged, this, Action([this] {
            if (!filling_)
                Inspect();
        }));
    }
    connect(Soustava, &QComboBox::currentIndexChanged, this, Action(this, &TListForm::SystemChanged));
    connect(Forma, &QComboBox::currentIndexChanged, this, Action(this, &TListForm::FormChanged));
    connect(Vystup, &QLineEdit::textEdited, this, [this] {
        outputEdited_ = true;
        UpdateStart();
    });
}

TListForm::~TListForm()
{
    cancel_ = true;
    if (worker_.joinable())
        worker_.join();
}

void TListForm::showEvent(QShowEvent* event)
{
    setWindowTitle(CaptionFor(kCaption, MethodOf(methods_)));
    QDialog::showEvent(event);
}

// Esc closes, except while a conversion runs: then it cancels it.
void TListForm::reject()
{
    if (Running()) {
        CancelClick();
        return;
    }
    QDialog::reject();
}

void TListForm::OpenClick()
{
    const QString path = files_.ChooseFile(this, InputFilter());
    if (path.isEmpty())
        return;
    Vstup->setText(path);
    outputEdited_ = false;
    columns_.reset();
    Inspect();
}

void TListForm::SaveClick()
{
    // A list, or one point layer in a GeoPackage (by the file's suffix).
    const QString path = saves_.ChooseSaveFile(this,
        QStringLiteral("Seznamy bodů (*.txt *.csv *.xyz);;GeoPackage (*.gpkg);;Všechny soubory (*)"),
        Vystup->text());
    if (path.isEmpty())
        return;
    Vystup->setText(path);
    outputEdited_ = true;
    UpdateStart();
}

ListLayoutOverrides TListForm::Overrides() const
{
    ListLayoutOverrides overrides;
    switch (Oddelovac->currentIndex()) {
    case 1:
        overrides.Separator = ListSeparator::Blanks;
        break;
    case 2:
        overrides.Separator = ListSeparator::Semicolon;
        break;
    case 3:
        overrides.Separator = ListSeparator::Comma;
        break;
    default:
        break;
    }
    if (DesetinnaZnacka->currentIndex() > 0)
        overrides.Mark = DesetinnaZnacka->currentIndex() == 1 ? DecimalMark::Point : DecimalMark::Comma;
    if (Hlavicka->currentIndex() > 0)
        overrides.Header = Hlavicka->currentIndex() == 1;
    overrides.Columns = columns_;
    return overrides;
}

ListInputKind TListForm::ShownKind() const
{
    if (inspection_ && inspection_->Detection)
        return inspection_->Detection.Layout->Kind;
    return kSystemKinds[std::max(Soustava->currentIndex(), 0)];
}

// Reads the list's first lines again with every choice made so far.
void TListForm::Inspect()
{
    inspection_.reset();
    if (!Vstup->text().isEmpty()) {
        try {
            ListLayoutOverrides overrides = Overrides();
            const bool incomplete = overrides.Columns && !CompleteColumns(*overrides.Columns);
            if (incomplete)
                overrides.Columns.reset();
            inspection_ = InspectList(Text(Vstup), overrides);
            // The lines stay split as the reader split them.
            previewSplit_ = inspection_->Detection.Layout.has_value();
            if (incomplete)
                inspection_->Detection
                    = { std::nullopt, "choose both coordinates of one system, and one height at most" };
        } catch (const Error& error) {
            Rozpoznani->setText(QString::fromStdString(WithFullStop(error.what())));
            ShowTable();
            UpdateStart();
            return;
        }
    }
    ShowInspection();
}

void TListForm::ShowInspection()
{
    filling_ = true;
    if (!inspection_) {
        Rozpoznani->clear();
    } else if (inspection_->Detection) {
        const ListLayout& layout = *inspection_->Detection.Layout;
        Rozpoznani->setText(LayoutSummary(layout));
        Soustava->setCurrentIndex(
            static_cast<int>(std::find(std::begin(kSystemKinds), std::end(kSystemKinds), layout.Kind)
                - std::begin(kSystemKinds)));
        // The output forms of this input, the remembered one chosen.
        const bool toJtsk = layout.Kind == ListInputKind::Geographic;
        const FormItem* forms = toJtsk ? kJtskForms : kWgsForms;
        Forma->clear();
        for (int k = 0; k < 2; ++k)
            Forma->addItem(QString::fromUtf8(forms[k].name));
        Forma->setCurrentIndex(std::clamp(UserSettings().value(FormKey(layout.Kind), 0).toInt(), 0, 1));
    } else {
        Rozpoznani->setText(
            QStringLiteral("Rozložení seznamu nelze určit: %1. Zvolte role sloupců v tabulce.")
                .arg(QString::fromStdString(inspection_->Detection.Error)));
        Forma->clear();
    }
    filling_ = false;
    ShowTable();
    ShowPreviewMap();
    ProposeOutput();
    UpdateStart();
}

void TListForm::ShowPreviewMap()
{
    report_.reset();
    BProtokol->setEnabled(false);
    if (!inspection_ || !inspection_->Detection) {
        Mapa->Clear();
        return;
    }
    const ListLayout& layout = *inspection_->Detection.Layout;
    try {
        Mapa->SetPoints(ListPointMap(Text(Vstup), layout, kPreviewMapPoints),
            layout.Kind == ListInputKind::Geographic ? MapSystem::Wgs : MapSystem::Jtsk);
    } catch (const Error&) {
        Mapa->Clear();
    }
}

void TListForm::SelectLine(quint64 line)
{
    if (!inspection_)
        return;
    for (std::size_t r = 0; r < inspection_->Preview.size(); ++r) {
        if (inspection_->Preview[r].Number == line) {
            Nahled->selectRow(static_cast<int>(r) + 1);
            Nahled->scrollToItem(Nahled->item(static_cast<int>(r) + 1, 0));
            return;
        }
    }
    Nahled->clearSelection();
}

void TListForm::ProtokolClick()
{
    if (!report_)
        return;
    QString proposed = Vystup->text();
    const int dot = proposed.lastIndexOf(QLatin1Char('.'));
    if (dot > proposed.lastIndexOf(QLatin1Char('/')))
        proposed.truncate(dot);
    const QString path = saves_.ChooseSaveFile(this, QStringLiteral("Protokol (*.html);;Všechny soubory (*)"),
        proposed + QStringLiteral("_protokol.html"));
    if (path.isEmpty())
        return;
    WriteReport(*report_, path.toStdString());
}

// The first lines in cells, each column headed by its role; the first row
// holds a choice of role for each column.
void TListForm::ShowTable()
{
    Nahled->clear();
    Nahled->setRowCount(0);
    Nahled->setColumnCount(0);
    columnOfCell_.clear();
    if (!inspection_)
        return;
    const ListLayout* layout = inspection_->Detection ? &*inspection_->Detection.Layout : nullptr;

    // Without a layout the lines are split by the chosen separator, or at blanks.
    const ListSeparator separator = Overrides().Separator.value_or(ListSeparator::Blanks);
    std::vector<std::vector<std::string>> rows;
    std::vector<bool> passed;
    std::vector<ListCell> cells;
    std::size_t width = 0;
    for (const ListPreviewLine& line : inspection_->Preview) {
        std::vector<std::string> row = line.Cells;
        bool pass = line.What == ListPreviewLine::Kind::Passed;
        if (!previewSplit_ && !line.Cells.empty() && !IsListPassLine(line.Cells.front())) {
            SplitListLine(line.Cells.front(), separator, cells);
            row.clear();
            for (const ListCell& c : cells)
                row.push_back(line.Cells.front().substr(c.Begin, c.End - c.Begin));
            pass = false;
        }
        if (!pass)
            width = std::max(width, row.size());
        rows.push_back(std::move(row));
        passed.push_back(pass);
    }

    std::vector<ListColumn> columns;
    if (layout != nullptr)
        columns = layout->Columns;
    else if (columns_)
        columns = *columns_;
    std::size_t spanned = 0;
    for (const ListColumn& c : columns)
        spanned += static_cast<std::size_t>(c.Cells);
    while (spanned < width) {
        columns.push_back({ ColumnRole::Other, 1 });
        ++spanned;
    }
    width = std::max(width, spanned);

    const ListInputKind kind = ShownKind();
    Nahled->setColumnCount(static_cast<int>(width));
    Nahled->setRowCount(static_cast<int>(rows.size()) + 1);
    QStringList headers;
    int cell = 0;
    for (std::size_t k = 0; k < columns.size(); ++k) {
        for (int part = 0; part < columns[k].Cells; ++part, ++cell) {
            columnOfCell_.push_back(static_cast<int>(k));
            headers << (part == 0 ? RoleText(columns[k].Role, kind) : QStringLiteral("〃"));
            if (part != 0)
                continue;
            auto* combo = new QComboBox(Nahled);
            combo->setObjectName(QStringLiteral("Role%1").arg(k + 1));
            for (const RoleItem& item : RoleItems(kind))
                combo->addItem(QString::fromUtf8(item.name), static_cast<int>(item.role));
            const int at = combo->findData(static_cast<int>(columns[k].Role));
            combo->setCurrentIndex(at >= 0 ? at : combo->count() - 1);
            connect(combo, &QComboBox::currentIndexChanged, this, Action(this, &TListForm::RoleChanged));
            Nahled->setCellWidget(0, cell, combo);
        }
    }
    Nahled->setHorizontalHeaderLabels(headers);
    for (std::size_t r = 0; r < rows.size(); ++r) {
        const int row = static_cast<int>(r) + 1;
        for (std::size_t c = 0; c < rows[r].size() && c < width; ++c) {
            auto* item = new QTableWidgetItem(QString::fromStdString(rows[r][c]));
            if (passed[r])
                item->setForeground(Qt::gray);
            Nahled->setItem(row, static_cast<int>(c), item);
        }
        if (passed[r] && width > 1)
            Nahled->setSpan(row, 0, 1, static_cast<int>(width));
    }
}

// A role chosen in the table: it holds from now on, and the list is read again.
void TListForm::RoleChanged()
{
    std::vector<ListColumn> columns;
    int cell = 0;
    while (cell < Nahled->columnCount()) {
        auto* combo = qobject_cast<QComboBox*>(Nahled->cellWidget(0, cell));
        int cells = 1;
        while (cell + cells < Nahled->columnCount() && Nahled->cellWidget(0, cell + cells) == nullptr)
            ++cells;
        columns.push_back(
            { combo != nullptr ? static_cast<ColumnRole>(combo->currentData().toInt()) : ColumnRole::Other,
                cells });
        cell += cells;
    }
    // Trailing kept columns say nothing the layout does not.
    while (!columns.empty() && columns.back().Role == ColumnRole::Other)
        columns.pop_back();
    columns_ = columns;
    // The combo box that changed is one the table is about to replace: the
    // list is read again once its signal has returned.
    QMetaObject::invokeMethod(this, Action(this, &TListForm::Inspect), Qt::QueuedConnection);
}

// Another input system: every coordinate column takes the new system's role
// in its place, and the list is read again.
void TListForm::SystemChanged()
{
    if (filling_)
        return;
    const ListInputKind to = kSystemKinds[std::max(Soustava->currentIndex(), 0)];
    std::vector<ListColumn> columns;
    if (inspection_ && inspection_->Detection)
        columns = inspection_->Detection.Layout->Columns;
    else if (columns_)
        columns = *columns_;
    if (columns.empty()) {
        ShowTable();
        return;
    }
    for (ListColumn& column : columns) {
        for (ListInputKind from :
            { ListInputKind::Geographic, ListInputKind::SurveyJtsk, ListInputKind::OwnJtsk }) {
            const auto roles = CoordinateRoles(from);
            for (std::size_t slot = 0; slot < roles.size(); ++slot) {
                if (column.Role == roles[slot]) {
                    column.Role = CoordinateRoles(to)[slot];
                    goto next;
                }
            }
        }
    next:;
    }
    columns_ = columns;
    Inspect();
}

std::optional<ListOutputForm> TListForm::ChosenForm() const
{
    if (!inspection_ || !inspection_->Detection || Forma->currentIndex() < 0)
        return std::nullopt;
    const bool toJtsk = inspection_->Detection.Layout->Kind == ListInputKind::Geographic;
    const FormItem* forms = toJtsk ? kJtskForms : kWgsForms;
    return forms[std::min(Forma->currentIndex(), 1)].form;
}

void TListForm::FormChanged()
{
    if (filling_)
        return;
    if (inspection_ && inspection_->Detection)
        UserSettings().setValue(FormKey(inspection_->Detection.Layout->Kind), Forma->currentIndex());
    ProposeOutput();
    UpdateStart();
}

// The name prevod-cli list would write, unless the user gave another.
void TListForm::ProposeOutput()
{
    if (outputEdited_)
        return;
    const std::optional<ListOutputForm> form = ChosenForm();
    if (form)
        SetText(Vystup, ProposedListOutput(Text(Vstup), *form));
    else
        Vystup->clear();
}

void TListForm::UpdateStart()
{
    BStart->setEnabled(
        !Running() && inspection_ && inspection_->Detection && ChosenForm() && !Vystup->text().isEmpty());
}

void TListForm::StartClick()
{
    if (Running() || !inspection_ || !inspection_->Detection || !ChosenForm())
        return;
    ListInspection inspection = *inspection_;
    inspection.Form = ChosenForm();
    const std::string input = Text(Vstup);
    const std::string output = Text(Vystup);

    cancel_ = false;
    BStart->setEnabled(false);
    BCancel->setEnabled(true);
    Prubeh->setValue(0);
    Vysledek->clear();
    Chyby->clear();
    report_.reset();
    BProtokol->setEnabled(false);

    ListRunOptions options;
    options.Method = MethodOf(methods_);
    options.Cancel = &cancel_;
    options.Progress = [this](const ListProgress& progress) {
        const int percent
            = progress.TotalBytes > 0 ? static_cast<int>(100 * progress.Bytes / progress.TotalBytes) : 0;
        QMetaObject::invokeMethod(
            this, [this, percent] { Prubeh->setValue(percent); }, Qt::QueuedConnection);
    };
    worker_ = std::thread([this, input, output, inspection, options] {
        ListResult result;
        std::string error;
        std::shared_ptr<TransformReport> report;
        try {
            result = ConvertList(input, output, inspection, options);
            // The report and the map of the result, read here, off the window's thread.
            if (!result.Cancelled)
                report = std::make_shared<TransformReport>(
                    ListReport(kCaption.toStdString(), input, output, inspection, options.Method, result));
        } catch (const std::exception& e) {
            error = e.what();
        }
        QMetaObject::invokeMethod(
            this, [this, result, error, report] { Finished(result, error, report); }, Qt::QueuedConnection);
    });
}

void TListForm::CancelClick()
{
    cancel_ = true;
}

void TListForm::Finished(
    const ListResult& result, const std::string& error, std::shared_ptr<TransformReport> report)
{
    if (worker_.joinable())
        worker_.join();
    BCancel->setEnabled(false);
    UpdateStart();
    if (!error.empty()) {
        Vysledek->clear();
        messages_.ShowError(WithFullStop(error));
        return;
    }
    if (result.Cancelled) {
        Prubeh->setValue(0);
        Vysledek->setText(QStringLiteral("Převod zrušen, nic nebylo zapsáno."));
        return;
    }
    Prubeh->setValue(100);
    if (report) {
        report_ = std::move(report);
        Mapa->SetPoints(std::shared_ptr<const PointMap>(report_, &report_->Map), report_->Shown);
        BProtokol->setEnabled(true);
    }
    Vysledek->setText(
        QStringLiteral("Převedeno %1 bodů, %2 řádků s chybou").arg(result.Converted).arg(result.Failed));
    for (const ListFailure& failure : result.Failures) {
        Chyby->addItem(
            QStringLiteral("řádek %1: %2 — %3")
                .arg(failure.Line)
                .arg(QString::fromStdString(failure.Text), QString::fromStdString(failure.Reason)));
    }
}

} // namespace prevod
