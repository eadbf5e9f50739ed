#include "gui/mainform.h"

#include "gui/application.h"
#include "gui/formkit.h"

#include <QButtonGroup>
#include <QCloseEvent>
#include <QDialog>
#include <QGroupBox>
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

} // namespace

TMainForm::TMainForm(QWidget* parent)
    : QWidget(parent)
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
    }
    RGsourItems->button(0)->setChecked(true);

    BCShp = AddButton(this, "BCShp", QStringLiteral("Převod CSV <<->> SHP"), QRect(16, 88, 145, 25));
    BVerze = AddButton(this, "BVerze", QStringLiteral("O aplikaci ..."), QRect(208, 88, 75, 25));

    // Enter presses the focused button, as in the dialogs; outside a dialog
    // a button takes only Space unless it is told otherwise.
    for (QPushButton* button : { ButtonP, BCShp, BVerze })
        button->setAutoDefault(true);

    setTabOrder(ButtonP, RGsourItems->button(0));
    setTabOrder(RGsourItems->button(0), RGsourItems->button(1));
    setTabOrder(RGsourItems->button(1), BCShp);
    setTabOrder(BCShp, BVerze);

    connect(ButtonP, &QPushButton::clicked, this, Action(this, &TMainForm::ButtonPClick));
    connect(BCShp, &QPushButton::clicked, this, Action(this, &TMainForm::BCShpClick));
    // "O aplikaci ..." has no action.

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

} // namespace prevod
