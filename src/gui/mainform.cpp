#include "gui/mainform.h"

#include "core/geo/cuzk_grids.h"
#include "gui/application.h"
#include "gui/formkit.h"
#include "gui/message_boxes.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QDialog>
#include <QGroupBox>
#include <QKeyEvent>
#include <QPushButton>
#include <QRadioButton>

namespace prevod {

namespace {

// Items of a two-column radio group 289 x 33, placed as the group places them:
// columns (width - 10) / 2 wide from 8 pixels in, one row below the caption
// line (the font's 13 pixels and one).
constexpr int kItemWidth = (289 - 10) / 2;
constexpr int kItemHeight = 33 - 13 - 5;
constexpr int kItemTop = 13 + 1;

// The About text: what the program is, and the credit the licences of ČÚZK's
// and GKÚ's grids ask for.
std::string AboutText()
{
    return "prevod " PREVOD_VERSION "\n\n"
           "Převod souřadnic mezi WGS84 a S-JTSK (Křovákovo zobrazení na Besselově elipsoidu): "
           "vlastní transformace programu, nebo oficiální transformace ČÚZK (ETRS89, výšky Bpv, "
           "přesnost kolem 3 cm).\n\n"
           "Oficiální transformace používá opravnou tabulku S-JTSK ⇄ S-JTSK/05 (table_-y-x_3_v1710) "
           "a model kvazigeoidu CR-2005:\n"
           "(c) ČÚZK - Czech Republic, licence CC BY 4.0 "
           "(https://creativecommons.org/licenses/by/4.0/).\n\n"
           "Body na Slovensku převádí oficiální transformací GKÚ (přes S-JTSK [JTSK03]) s mřížkou "
           "JTSK03 ⇄ S-JTSK a modelem kvazigeoidu DVRM05:\n"
           "© GKÚ Bratislava, CC BY 4.0 (https://creativecommons.org/licenses/by/4.0/).\n\n"
           "Soubory ČÚZK a GKÚ hledá ve složce: "
        + geo::DataDirectory();
}

} // namespace

TMainForm::TMainForm(GuiMessages& messages, QWidget* parent)
    : QWidget(parent)
    , messages_(messages)
{
    setObjectName(QStringLiteral("MainForm"));
    setWindowTitle(QStringLiteral("Prevod"));
    SetOuterSizeCentred(this, 422, 172);

    ButtonP = AddButton(this, "ButtonP", QStringLiteral("Pokračuj >>"), QRect(320, 60, 75, 25));

    RGsour = new QGroupBox(this);
    RGsour->setObjectName(QStringLiteral("RGsour"));
    RGsour->setGeometry(16, 32, 289, 33);
    RGsourItems = new QButtonGroup(this);
    const QString items[] = { QStringLiteral("WGS->JTSK"), QStringLiteral("JTSK->WGS") };
    for (int index = 0; index < 2; ++index) {
        auto* item = new QRadioButton(items[index], RGsour);
        item->setGeometry(8 + index * kItemWidth, kItemTop, kItemWidth, kItemHeight);
        RGsourItems->addButton(item, index);
        item->installEventFilter(this);
    }
    RGsourItems->button(0)->setChecked(true);

    BCShp = AddButton(this, "BCShp", QStringLiteral("Převod CSV <<->> SHP"), QRect(16, 88, 145, 25));
    BVerze = AddButton(this, "BVerze", QStringLiteral("O aplikaci ..."), QRect(208, 88, 75, 25));

    // Enter presses the focused button, as in the dialogs; outside a dialog
    // a button takes only Space unless it is told otherwise.
    for (QPushButton* button : { ButtonP, BCShp, BVerze })
        button->setAutoDefault(true);

    // In the free strip below the buttons; one choice for all three dialogs.
    CBOficialni = new QCheckBox(QStringLiteral("Oficiální transformace ČÚZK (ETRS89, výšky Bpv)"), this);
    CBOficialni->setObjectName(QStringLiteral("CBOficialni"));
    CBOficialni->setToolTip(
        QStringLiteral("Body v Česku převádí transformací ČÚZK, body na Slovensku transformací GKÚ"));
    CBOficialni->setGeometry(16, 120, 289, 17);
    CBOficialni->setChecked(Method.Method() == TransformMethod::Official);

    setTabOrder(ButtonP, RGsourItems->button(0));
    setTabOrder(RGsourItems->button(0), RGsourItems->button(1));
    setTabOrder(RGsourItems->button(1), BCShp);
    setTabOrder(BCShp, BVerze);
    setTabOrder(BVerze, CBOficialni);

    // Beside the check box, in the strip's free end.
    BSeznam = AddButton(this, "BSeznam", QStringLiteral("Seznam bodů ..."), QRect(312, 114, 95, 25));
    BSeznam->setAutoDefault(true);
    setTabOrder(CBOficialni, BSeznam);
    connect(BSeznam, &QPushButton::clicked, this, Action(this, &TMainForm::BSeznamClick));

    connect(ButtonP, &QPushButton::clicked, this, Action(this, &TMainForm::ButtonPClick));
    connect(BCShp, &QPushButton::clicked, this, Action(this, &TMainForm::BCShpClick));
    connect(BVerze, &QPushButton::clicked, this, Action(this, &TMainForm::BVerzeClick));
    connect(CBOficialni, &QCheckBox::clicked, this, Action(this, &TMainForm::CBOficialniClick));

    FormCreate();
}

TMainForm::~TMainForm() = default;

void TMainForm::SetDialogs(QDialog* wgsJtsk, QDialog* jtskWgs, QDialog* csvShp)
{
    Wgs_jtsk_Form = wgsJtsk;
    Jtsk_wgs_Form = jtskWgs;
    FormCSV_SHP = csvShp;
}

void TMainForm::FormCreate()
{
    DbfJtsk = std::make_unique<cdbf>();
    DbfWgs = std::make_unique<cdbf>();
}

void TMainForm::FormClose()
{
    DbfJtsk.reset();
    DbfWgs.reset();
}

void TMainForm::closeEvent(QCloseEvent* event)
{
    FormClose();
    event->accept();
}

bool TMainForm::eventFilter(QObject* watched, QEvent* event)
{
    auto* item = qobject_cast<QRadioButton*>(watched);
    if (event->type() == QEvent::KeyPress && item != nullptr && RGsourItems->id(item) >= 0) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            item->setChecked(true);
            Action(this, &TMainForm::ButtonPClick)();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void TMainForm::ButtonPClick()
{
    // Two separate tests: while the first dialog is shown modally the
    // selection cannot change, so one press opens exactly one dialog.
    if (RGsourItems->checkedId() == 1 && Jtsk_wgs_Form != nullptr)
        Jtsk_wgs_Form->exec();
    if (RGsourItems->checkedId() == 0 && Wgs_jtsk_Form != nullptr)
        Wgs_jtsk_Form->exec();
}

void TMainForm::BCShpClick()
{
    if (FormCSV_SHP != nullptr)
        FormCSV_SHP->exec();
}

void TMainForm::BSeznamClick()
{
    if (List_Form != nullptr)
        List_Form->exec();
}

void TMainForm::BVerzeClick()
{
    messages_.ShowAbout(AboutText());
}

void TMainForm::CBOficialniClick()
{
    Method.Choose(CBOficialni->isChecked() ? TransformMethod::Official : TransformMethod::Own);
}

} // namespace prevod
