#include "gui/list_form.h"
#include "gui/settings.h"

#include "core/base/errors.h"
#include "core/base/file_io.h"
#include "core/convert/gpkg_conversion.h"
#include "gui/application.h"
#include "gui/csv_form.h"
#include "gui/czech_counts.h"
#include "gui/formkit.h"
#include "gui/map_view.h"
#include "gui/message_boxes.h"

#include <QComboBox>
#include <QFileDialog>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QTableWidget>
#include <QVBoxLayout>

#include <utility>
#include <vector>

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
    // UTF-8 bytes, so each use goes through QString::fromUtf8.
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
    case ListInputKind::NamedSystem: // a system chosen in "Vstup:", its coordinates in its axis order
        return { { { "Číslo bodu", ColumnRole::Number }, { "1. souřadnice", ColumnRole::FirstOfSystem },
            { "2. souřadnice", ColumnRole::SecondOfSystem }, { "výška", ColumnRole::Height },
            { "ponechat", ColumnRole::Other } } };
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
    case ListInputKind::NamedSystem:
        return { ColumnRole::FirstOfSystem, ColumnRole::SecondOfSystem };
    case ListInputKind::OwnJtsk:
        break;
    }
    return { ColumnRole::OwnX, ColumnRole::OwnY };
}

constexpr ListInputKind kAllKinds[] = { ListInputKind::Geographic, ListInputKind::SurveyJtsk,
    ListInputKind::OwnJtsk, ListInputKind::NamedSystem };

QString RoleText(ColumnRole role, ListInputKind kind)
{
    for (const RoleItem& item : RoleItems(kind)) {
        if (item.role == role)
            return QString::fromUtf8(item.name);
    }
    // A role of another system, before the table follows a change.
    for (ListInputKind other : kAllKinds) {
        for (const RoleItem& item : RoleItems(other)) {
            if (item.role == role)
                return QString::fromUtf8(item.name);
        }
    }
    return QStringLiteral("ponechat");
}

// The two arrays run in parallel, and their index is also the index in the Soustava combo box. An
// entry moved in one must move in the other.
const char* const kSystems[] = { "WGS84/ETRS89 B L", "S-JTSK Y X kladné", "S-JTSK X Y záporné (EPSG:5514)" };
const ListInputKind kSystemKinds[]
    = { ListInputKind::Geographic, ListInputKind::SurveyJtsk, ListInputKind::OwnJtsk };

// The further systems "Vstup:" offers after the three the lines tell, whose
// columns the user chooses in the table.
std::vector<const geo::CoordinateSystem*> NamedSystems()
{
    std::vector<const geo::CoordinateSystem*> systems;
    for (const geo::CoordinateSystem& system : geo::Systems()) {
        if (FormOfSystem(system.Id) && system.Kind != geo::SystemKind::Geographic
            && system.Kind != geo::SystemKind::Jtsk)
            systems.push_back(&system);
    }
    return systems;
}

ListInputKind KindAt(int index)
{
    return index < 3 ? kSystemKinds[std::max(index, 0)] : ListInputKind::NamedSystem;
}

// The index in "Vstup:" of a layout's system.
int SystemIndexOf(const ListLayout& layout)
{
    if (layout.Kind == ListInputKind::NamedSystem) {
        const std::vector<const geo::CoordinateSystem*> named = NamedSystems();
        const auto at = std::find(named.begin(), named.end(), geo::FindSystem(layout.System));
        return 3 + static_cast<int>(at - named.begin());
    }
    return static_cast<int>(
        std::find(std::begin(kSystemKinds), std::end(kSystemKinds), layout.Kind) - std::begin(kSystemKinds));
}

struct FormItem {
    const char* name;
    ListOutputForm form;
};
// The position in these arrays is what the settings remember and what ChosenForm looks up, so
// reordering them would change the meaning of a choice already stored.
const FormItem kJtskForms[] = { { "X Y záporné (EPSG:5514)", ListOutputForm::Jtsk },
    { "Y X kladné (geodetické)", ListOutputForm::JtskYX } };
const FormItem kWgsForms[]
    = { { "stupně desetinně", ListOutputForm::Wgs }, { "° ′ ″", ListOutputForm::WgsDms } };

// The output forms a list of the kind is offered: its two of S-JTSK or
// WGS84 first, as before, then every further system of two coordinates.
std::vector<std::pair<QString, ListOutputForm>> FormsOf(ListInputKind kind)
{
    std::vector<std::pair<QString, ListOutputForm>> forms;
    const auto add = [&](const FormItem(&items)[2]) {
        for (const FormItem& item : items)
            forms.emplace_back(QString::fromUtf8(item.name), item.form);
    };
    if (kind != ListInputKind::SurveyJtsk && kind != ListInputKind::OwnJtsk)
        add(kJtskForms);
    if (kind != ListInputKind::Geographic)
        add(kWgsForms);
    for (const geo::CoordinateSystem& system : geo::Systems()) {
        const std::optional<ListOutputForm> form = FormOfSystem(system.Id);
        if (!form || *form == ListOutputForm::Jtsk || *form == ListOutputForm::JtskYX
            || *form == ListOutputForm::Wgs || *form == ListOutputForm::WgsDms || !FormFitsInput(*form, kind))
            continue;
        forms.emplace_back(
            QString::fromUtf8(system.Caption) + QStringLiteral(" (EPSG:%1)").arg(system.Epsg), *form);
    }
    return forms;
}

QString FormKey(ListInputKind kind)
{
    if (kind == ListInputKind::NamedSystem)
        return QStringLiteral("seznam/formaJina");
    return kind == ListInputKind::Geographic ? QStringLiteral("seznam/formaJtsk")
                                             : QStringLiteral("seznam/formaWgs");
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
    const int system = SystemIndexOf(layout);
    const QString kind = system < 3 ? QString::fromUtf8(kSystems[system])
                                    : QString::fromUtf8(geo::SystemOf(SystemOfInput(layout)).Caption);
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
    for (ListInputKind kind : kAllKinds) {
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

// A path field: Enter finishes the path and goes no further, so that it
// never starts the run that the dialog's default button would.
class PathEdit final : public QLineEdit {
public:
    using QLineEdit::QLineEdit;

protected:
    void keyPressEvent(QKeyEvent* event) override
    {
        QLineEdit::keyPressEvent(event);
        if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
            event->accept();
    }
};

bool FileExists(const std::string& path)
{
    return InfoOf(path).exists;
}

bool EndsWithGpkg(const QString& path)
{
    return path.endsWith(QStringLiteral(".gpkg"), Qt::CaseInsensitive);
}

// The first item added to an empty combo box becomes the current one, so a list that begins with
// "automaticky" starts there.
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
    // A cancelled dialog returns an empty string, which SaveClick takes as no choice.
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
    // As large as it was drawn with its map beside the preview, or as the
    // screen has room for.
    QSize size(960, 600);
    if (const QScreen* shown = screen()) {
        const QRect area = shown->availableGeometry();
        size = size.boundedTo(QSize(area.width() - kFrameWidth, area.height() - kFrameHeight));
    }
    resize(size);

    Vstup = new PathEdit(this);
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
    for (const geo::CoordinateSystem* system : NamedSystems())
        Soustava->addItem(
            QString::fromUtf8(system->Caption) + QStringLiteral(" (EPSG:%1)").arg(system->Epsg));
    // Two pairs to a row, so that the dialog fits a small screen at a large
    // scale (1024 x 768 at 200 %: 512 x 384 of the form's pixels).
    auto* layoutRow = new QGridLayout;
    int pair = 0;
    for (auto [caption, combo] :
        { std::pair { "Oddělovač:", Oddelovac }, std::pair { "Desetinná značka:", DesetinnaZnacka },
            std::pair { "Hlavička:", Hlavicka }, std::pair { "Vstup:", Soustava } }) {
        layoutRow->addWidget(new QLabel(QString::fromUtf8(caption), this), pair / 2, 2 * (pair % 2));
        layoutRow->addWidget(combo, pair / 2, 2 * (pair % 2) + 1, 1, combo == Soustava ? 2 : 1);
        ++pair;
    }
    layoutRow->setColumnStretch(4, 1);
    // The longest system's name set the dialog's least width: with Tahoma
    // it passed that small screen. The box is as wide as its names where
    // there is room, and shortens them only on such a screen.
    Soustava->setMaximumWidth(Soustava->sizeHint().width());
    Soustava->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    Soustava->setMinimumContentsLength(16);
    Soustava->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);

    Rozpoznani = new QLabel(this);
    Rozpoznani->setObjectName(QStringLiteral("Rozpoznani"));
    Rozpoznani->setWordWrap(true);
    Rozpoznani->setTextInteractionFlags(Qt::TextSelectableByMouse);

    Nahled = new QTableWidget(this);
    Nahled->setObjectName(QStringLiteral("Nahled"));
    Nahled->setEditTriggers(QAbstractItemView::NoEditTriggers);
    Nahled->verticalHeader()->setVisible(false);
    // Tab leaves the table for the output form, the path and Start; the
    // arrow keys move between its cells. Ctrl+Tab leaves it as well.
    Nahled->setTabKeyNavigation(false);
    Nahled->installEventFilter(this);
    Nahled->setMinimumHeight(60);

    Forma = new QComboBox(this);
    Forma->setObjectName(QStringLiteral("Forma"));
    Vystup = new PathEdit(this);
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
    Vysledek->setWordWrap(true);
    Chyby = new QListWidget(this);
    Chyby->setObjectName(QStringLiteral("Chyby"));
    Chyby->setMaximumHeight(110);
    Chyby->setMinimumHeight(40);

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
    // Leaving the field keeps what the user chose for the list shown; Enter
    // reads the named list afresh, as picking it does.
    connect(Vstup, &QLineEdit::returnPressed, this, Action(this, &TListForm::NewInput));
    connect(BProtokol, &QPushButton::clicked, this, Action(this, &TListForm::ProtokolClick));
    connect(Mapa, &MapView::PointClicked, this, &TListForm::SelectLine);
    connect(Vstup, &QLineEdit::editingFinished, this, Action([this] {
        if (Vstup->text() != inspected_)
            NewInput();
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

// The worker holds a pointer to cancel_ and to the form, so both must outlive it. The flag asks it
// to stop and the join waits until it has; destroying a std::thread that is still joinable would
// end the program.
TListForm::~TListForm()
{
    cancel_ = true;
    if (worker_.joinable())
        worker_.join();
}

void TListForm::showEvent(QShowEvent* event)
{
    setWindowTitle(CaptionFor(kCaption, MethodOf(methods_)));
    // The result of the last run is not this showing's (the method may
    // have changed meanwhile).
    if (!Running())
        ClearOutputs();
    QDialog::showEvent(event);
}

// Ctrl+Tab and Ctrl+Shift+Tab move the focus out of the preview table, as
// Tab does; the table would keep them.
bool TListForm::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == Nahled && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if ((key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab)
            && (key->modifiers() & Qt::ControlModifier)) {
            focusNextPrevChild(key->key() == Qt::Key_Tab && !(key->modifiers() & Qt::ShiftModifier));
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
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
    NewInput();
}

// Another list: nothing chosen for the one before carries over (its
// separator, decimal mark, header, roles and output name).
void TListForm::NewInput()
{
    outputEdited_ = false;
    columns_.reset();
    filling_ = true;
    for (QComboBox* combo : { Oddelovac, DesetinnaZnacka, Hlavicka })
        combo->setCurrentIndex(0);
    filling_ = false;
    Inspect();
}

// The line, the bar and the failed lines of a run belong to its input,
// layout and output.
void TListForm::ClearOutputs()
{
    Prubeh->setValue(0);
    Vysledek->clear();
    Chyby->clear();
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
    // Set by hand because setText does not emit textEdited. From here on ProposeOutput leaves the
    // name alone until another input list is chosen.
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
    if (Soustava->currentIndex() >= 3)
        overrides.System = NamedSystems()[static_cast<std::size_t>(Soustava->currentIndex() - 3)]->ShortName;
    return overrides;
}

ListInputKind TListForm::ShownKind() const
{
    if (inspection_ && inspection_->Detection)
        return inspection_->Detection.Layout->Kind;
    return KindAt(Soustava->currentIndex());
}

// Reads the list's first lines again with every choice made so far.
void TListForm::Inspect()
{
    inspection_.reset();
    inspected_ = Vstup->text();
    ClearOutputs();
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
                    = { std::nullopt, "zvolte obě souřadnice jedné soustavy a nejvýše jednu výšku" };
        } catch (const Error& error) {
            Rozpoznani->setText(QString::fromStdString(WithFullStop(CzechErrorText(error))));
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
        Soustava->setCurrentIndex(SystemIndexOf(layout));
        // The output forms of this input, the remembered one chosen.
        const std::vector<std::pair<QString, ListOutputForm>> forms = FormsOf(layout.Kind);
        Forma->clear();
        for (const auto& [name, form] : forms)
            Forma->addItem(name);
        Forma->setCurrentIndex(std::clamp(
            UserSettings().value(FormKey(layout.Kind), 0).toInt(), 0, static_cast<int>(forms.size()) - 1));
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
                row.push_back(ListCellText(line.Cells.front(), c));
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
    // The role boxes follow the table in the tab order, before the output
    // form: made later, they would stand at the chain's end, and Tab would
    // go from the last of them back to the top, never reaching Start.
    QWidget* previous = Nahled;
    for (int c = 0; c < Nahled->columnCount(); ++c) {
        if (QWidget* combo = Nahled->cellWidget(0, c)) {
            setTabOrder(previous, combo);
            previous = combo;
        }
    }
    Nahled->setHorizontalHeaderLabels(headers);
    for (std::size_t r = 0; r < rows.size(); ++r) {
        const int row = static_cast<int>(r) + 1;
        for (std::size_t c = 0; c < rows[r].size() && c < width; ++c) {
            // The file's bytes in its own code page: Czech Excel saves 1250.
            auto* item = new QTableWidgetItem(
                QString::fromStdString(ListTextInUtf8(rows[r][c], inspection_->CodePage)));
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
    // Rebuilds all the columns from row 0, not just the changed one. A box starts a column and the
    // cells without a widget after it belong to it: a box in cell 1 with 2 and 3 bare gives a
    // column of 3 cells.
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
    // This may be an empty list, which is still a choice and differs from an unset columns_.
    // CompleteColumns rejects it, so setting every column to "ponechat" asks for the coordinates
    // and does not go back to detection.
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
    const ListInputKind to = KindAt(Soustava->currentIndex());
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
        for (ListInputKind from : kAllKinds) {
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
    const std::vector<std::pair<QString, ListOutputForm>> forms
        = FormsOf(inspection_->Detection.Layout->Kind);
    return forms[std::min<std::size_t>(static_cast<std::size_t>(Forma->currentIndex()), forms.size() - 1)]
        .second;
}

void TListForm::FormChanged()
{
    if (filling_)
        return;
    if (inspection_ && inspection_->Detection)
        UserSettings().setValue(FormKey(inspection_->Detection.Layout->Kind), Forma->currentIndex());
    ClearOutputs();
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

// Start depends on the inspection, the form, the output name and a running conversion, so code
// that changes one of them has to call this afterwards.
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
    if (!MayReplaceOutput(output))
        return;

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
            error = CzechErrorText(e);
        }
        QMetaObject::invokeMethod(
            this, [this, result, error, report] { Finished(result, error, report); }, Qt::QueuedConnection);
    });
}

// Asks before a file that exists is replaced, naming it; into a GeoPackage,
// before the layer of the output's name is (the others stay). True when the
// run may go on.
bool TListForm::MayReplaceOutput(const std::string& output)
{
    if (!FileExists(output))
        return true;
    if (EndsWithGpkg(QString::fromStdString(output))) {
        const std::vector<std::string> layers
            = ExistingGeoPackageLayers(output, { GeoPackageBaseName(output) });
        return layers.empty() || messages_.Ask(ReplaceLayersQuestion(output, layers));
    }
    return messages_.Ask(ReplaceFilesQuestion({ output }));
}

// Just raises the flag that ConvertList was given. The buttons change back in Finished, once the
// worker has ended.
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
    // Which chain the points went by, when some went by GKÚ's.
    const QString byGku = result.ByGku > 0 ? QStringLiteral(" (%1 na Slovensku oficiální transformací GKÚ)")
                                                 .arg(PointCount(static_cast<std::int64_t>(result.ByGku)))
                                           : QString();
    Vysledek->setText(QStringLiteral("Převedeno %1%2, %3 s chybou")
                          .arg(PointCount(static_cast<std::int64_t>(result.Converted)), byGku,
                              LineCount(static_cast<std::int64_t>(result.Failed))));
    for (const ListFailure& failure : result.Failures) {
        Chyby->addItem(QStringLiteral("řádek %1: %2 — %3")
                           .arg(failure.Line)
                           .arg(QString::fromStdString(failure.Text),
                               QString::fromStdString(CzechReason(failure.Reason))));
    }
}

} // namespace prevod
