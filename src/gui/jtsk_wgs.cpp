#include "gui/jtsk_wgs.h"

#include "core/base/notation.h"
#include "core/geo/transform.h"
#include "core/geo/transform_state.h"
#include "gui/application.h"
#include "gui/dialog_numbers.h"
#include "gui/formkit.h"
#include "gui/map_view.h"
#include "gui/message_boxes.h"
#include "gui/point_clipboard.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QResizeEvent>
#include <QStatusBar>

#include <algorithm>
#include <cmath>

namespace prevod {

namespace {

constexpr int kCorrectionFont = 13;
constexpr int kStatusBarHeight = 19;
constexpr int kStatusPanelWidth = 50;

// The captions of the two rows of corrections; for a point of GKÚ's chain,
// which has neither ČÚZK's table nor a Jung step, the rows show the shift
// grid's offsets (seconds of arc) and the point in S-JTSK [JTSK03].
const QString kTableCaption = QStringLiteral("dy,dx(Tab)");
const QString kJungCaption = QStringLiteral("dy,dx(Jung)");
const QString kGridCaption = QStringLiteral("dB,dL(GKÚ)");
const QString kJtsk03Caption = QStringLiteral("X,Y(JTSK03)");

} // namespace

TJtsk_wgs_Form::TJtsk_wgs_Form(GuiMessages& messages, QWidget* parent)
    : QDialog(parent)
    , messages_(messages)
    , intermediate_(this, 96)
{
    setObjectName(QStringLiteral("Jtsk_wgs_Form"));
    setWindowTitle(QStringLiteral("JTSK -> WGS"));
    SetOuterSizeCentred(this, 432, 368);

    AddLabel(this, "LabelX", QStringLiteral("X"), QRect(88, 8, 14, 24), kBiggerFont);
    vzor = AddButton(this, "vzor", QStringLiteral("vzor"), QRect(144, 16, 49, 17));
    AddLabel(this, "LabelY", QStringLiteral("Y"), QRect(224, 8, 12, 24), kBiggerFont);
    LabelHq = AddLabel(this, "LabelHq", JtskHeightCaption(method_), QRect(352, 8, 13, 20), kBigFont);
    EditX = AddEdit(this, "EditX", QRect(40, 40, 121, 21));
    EditY = AddEdit(this, "EditY", QRect(176, 40, 121, 21));
    EHq = AddEdit(this, "EHq", QRect(320, 40, 73, 21));

    Label5 = AddLabel(this, "Label5", kTableCaption, QRect(32, 72, 50, 13));
    dytab = AddOutputLabel(this, "dytab", QRect(96, 72, 3, 16), kCorrectionFont);
    dxtab = AddOutputLabel(this, "dxtab", QRect(232, 72, 3, 16), kCorrectionFont);
    Label4 = AddLabel(this, "Label4", kJungCaption, QRect(32, 96, 54, 13));
    dyJung = AddOutputLabel(this, "dyJung", QRect(96, 96, 3, 16), kCorrectionFont);
    dxJung = AddOutputLabel(this, "dxJung", QRect(232, 96, 3, 16), kCorrectionFont);
    KeepOutputsApart({ dytab, dxtab });
    KeepOutputsApart({ dyJung, dxJung });

    intermediate_.AddAngleRow(120);
    intermediate_.AddBesselRow(144);
    intermediate_.AddWgsRow(168);

    Button1 = AddButton(this, "Button1", QStringLiteral("Start"), QRect(328, 184, 75, 25));
    // Enter in any edit means Start; the sample button never takes it.
    Button1->setDefault(true);
    vzor->setAutoDefault(false);

    const QString degree = QStringLiteral("o");
    const QString minute = QStringLiteral("´");
    const QString second = QStringLiteral("´´");
    AddLabel(this, "Labelfi", QStringLiteral("fi"), QRect(56, 232, 9, 20), kBigFont);
    AddLabel(this, "LabelLambda", QStringLiteral("Lambda"), QRect(184, 232, 60, 20), kBigFont);
    AddLabel(this, "Label7", QStringLiteral("Hq"), QRect(336, 232, 25, 24), kBiggerFont);
    AddLabel(this, "sfi", degree, QRect(32, 256, 9, 20), kBigFont);
    AddLabel(this, "mmfi", minute, QRect(59, 264, 5, 20), kBigFont);
    AddLabel(this, "vfi", second, QRect(99, 264, 10, 20), kBigFont);
    AddLabel(this, "Label1", degree, QRect(184, 256, 9, 20), kBigFont);
    AddLabel(this, "Label2", minute, QRect(211, 264, 5, 20), kBigFont);
    AddLabel(this, "Label3", second, QRect(259, 264, 10, 20), kBigFont);

    Lfis = AddEdit(this, "Lfis", QRect(24, 280, 25, 21));
    Lfim = AddEdit(this, "Lfim", QRect(56, 280, 25, 21));
    Lfiv = AddEdit(this, "Lfiv", QRect(88, 280, 57, 21));
    Lls = AddEdit(this, "Lls", QRect(168, 280, 25, 21));
    Llm = AddEdit(this, "Llm", QRect(200, 280, 25, 21));
    Llv = AddEdit(this, "Llv", QRect(232, 280, 57, 21));
    L_h = AddEdit(this, "L_h", QRect(320, 280, 65, 21));
    for (QLineEdit* edit : { Lfis, Lfim, Lfiv, Lls, Llm, Llv, L_h })
        edit->setReadOnly(true);

    // Nothing is ever written to the status bar's one panel.
    StatusBar1 = new QStatusBar(this);
    StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
    StatusBar1->setSizeGripEnabled(false); // the dialog keeps its size
    auto* panel = new QLabel(StatusBar1);
    panel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    panel->setFixedWidth(kStatusPanelWidth);
    StatusBar1->addWidget(panel);
    StatusBar1->setGeometry(0, 322, 424, kStatusBarHeight);

    PasteButton = AddButton(this, "PasteButton", QStringLiteral("Vložit"), QRect(168, 184, 75, 25));
    CopyButton = AddButton(this, "CopyButton", QStringLiteral("Kopírovat"), QRect(248, 184, 75, 25));
    auto* clipboard = new PointClipboard(
        this, PasteButton, CopyButton, [this] { PasteClick(); }, [this] { CopyClick(); });
    clipboard->WatchResults({ Lfis, Lfim, Lfiv, Lls, Llm, Llv, L_h });

    QWidget* tabOrder[]
        = { EditX, EditY, EHq, Button1, PasteButton, CopyButton, Lfis, Lfim, Lfiv, Lls, Llm, Llv, L_h, vzor };
    for (std::size_t i = 1; i < std::size(tabOrder); ++i)
        setTabOrder(tabOrder[i - 1], tabOrder[i]);

    // Left of the buttons, under the intermediate values: beside the
    // correction rows it hid their second column, which grows with its digits.
    Lokator = new MapView(this, MapView::Kind::Locator);
    Lokator->setGeometry(40, 188, 88, 42);
    // Beneath the outputs, should a long correction ever reach it.
    Lokator->lower();

    connect(Button1, &QPushButton::clicked, this, Action(this, &TJtsk_wgs_Form::Button1Click));
    connect(vzor, &QPushButton::clicked, this, Action(this, &TJtsk_wgs_Form::vzorClick));
    // The outputs belong to the inputs beside them: a change of any input
    // empties them, as a Start that does not complete does, so that a copy
    // never takes the result of another point.
    for (QLineEdit* edit : { EditX, EditY, EHq })
        connect(edit, &QLineEdit::textEdited, this, [this] { ClearOutputs(); });

    // Drawn at fixed positions: a larger window would only add empty space,
    // a smaller one cut Start and the outputs.
    KeepDrawnSize(this);
}

// The status bar stays along the bottom edge when the window is resized.
void TJtsk_wgs_Form::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    StatusBar1->setGeometry(0, height() - kStatusBarHeight, width(), kStatusBarHeight);
}

// The Start action. A text that is not a number ends it where it is read;
// what was written before stays. A Start that does not complete empties the
// outputs, so that they never show the point before beside the new one.
void TJtsk_wgs_Form::Button1Click()
{
    bool completed = false;
    const struct ClearUnlessCompleted {
        TJtsk_wgs_Form* form;
        const bool& completed;
        ~ClearUnlessCompleted()
        {
            if (!completed)
                form->ClearOutputs();
        }
    } clear { this, completed };

    DecimalSeparator = ',';
    for (const auto& [edit, name] : { std::pair { EditX, "X" }, std::pair { EditY, "Y" } }) {
        if (edit->text().isEmpty()) {
            ClearOutputs(); // before the box, so that it never stands over old results
            messages_.ShowMessage(std::string("Zadejte souřadnici ") + name + ".");
            return;
        }
    }
    struct TransformState& record = TransformState;
    record.JtskX = ReadField("Souřadnice X", FieldNumber::Decimal,
        [&] { return StoreComputed([&] { return TextToReal(Text(EditX)); }); });
    record.JtskY = ReadField("Souřadnice Y", FieldNumber::Decimal,
        [&] { return StoreComputed([&] { return TextToReal(Text(EditY)); }); });
    if (!InProgramConvention(record.JtskX, record.JtskY))
        return;
    if (EHq->text().isEmpty())
        SetText(EHq, "0");
    record.InputHeight = ReadField("Výška (H)", FieldNumber::Decimal,
        [&] { return StoreComputed([&] { return TextToReal(Text(EHq)); }); });

    AdoptMethod();
    JtskToWgs(method_, record.JtskX, record.JtskY, record.InputHeight);
    ShowResults();
    ShowWgsMinutesAndSeconds();
    ShowChain(*this, QStringLiteral("JTSK -> WGS"), method_, record);
    completed = true;
}

// The program's S-JTSK is EPSG:5514: X = -Y and Y = -X of the surveyors'
// Y and X, both negative, |X| below |Y| everywhere in the country. Czech
// surveyors write Y, X positive; typed so, or swapped, they would give a
// point far away without a word. Any point outside the served territory
// (WGS degrees typed as metres, S-JTSK/05, a digit missing) is refused with
// what the numbers look like.
bool TJtsk_wgs_Form::InProgramConvention(double x, double y)
{
    const bool convention = x < 0 && y < 0 && std::fabs(x) < std::fabs(y);
    if (convention && geo::PointInTerritory(geo::PointSystem::Jtsk, x, y))
        return true;
    DecimalSeparator = ',';
    ClearOutputs();
    std::string text = OutsideTerritoryMessage(geo::PointSystem::Jtsk, x, y);
    if (!convention) {
        const double small = std::min(std::fabs(x), std::fabs(y));
        const double large = std::max(std::fabs(x), std::fabs(y));
        text += " Program počítá v S-JTSK podle EPSG:5514: X = -Y a Y = -X geodetické Y, X, "
                "obě souřadnice záporné a |X| menší než |Y| (vzor X=-600000.00;Y=-1150000.00).";
        // The values the convention would make of them, where those are a
        // point of the territory (not of degrees typed as metres).
        if (geo::PointInTerritory(geo::PointSystem::Jtsk, -small, -large))
            text += " Zadané hodnoty by odpovídaly X = " + RealToText(-small) + ", Y = " + RealToText(-large)
                + ".";
    }
    messages_.ShowMessage(text);
    return false;
}

void TJtsk_wgs_Form::ClearOutputs()
{
    Lokator->Clear();
    for (QLabel* output : { dytab, dxtab, dyJung, dxJung })
        ShowOutput(output, "");
    ShowCorrectionCaptions(false);
    intermediate_.Clear();
    for (QLineEdit* edit : { Lfis, Lfim, Lfiv, Lls, Llm, Llv, L_h })
        edit->clear();
}

void TJtsk_wgs_Form::ShowResults()
{
    const struct TransformState& record = TransformState;
    Lokator->ShowPoint(record.Latitude, record.Longitude);
    const bool gku = method_ == TransformMethod::Official && ChainOf(record) == OfficialChain::Gku;
    ShowCorrectionCaptions(gku);
    if (gku) {
        ShowOutput(dytab, RealToText(record.GridDLatitude));
        ShowOutput(dxtab, RealToText(record.GridDLongitude));
        ShowOutput(dyJung, RealToText(record.Jtsk03X));
        ShowOutput(dxJung, RealToText(record.Jtsk03Y));
    } else {
        ShowOutput(dxtab, RealToText(record.TabDx));
        ShowOutput(dytab, RealToText(record.TabDy));
        ShowOutput(dxJung, RealToText(record.JungDx));
        ShowOutput(dyJung, RealToText(record.JungDy));
    }
    intermediate_.Show(record);
    SetText(L_h, RealToText(record.OutputHeight));
    SetText(Lfis, WholeText(record.Latitude));
    SetText(Lls, WholeText(record.Longitude));
}

// The captions of the correction rows, widened for GKÚ's and never
// narrowed (the form placed them).
void TJtsk_wgs_Form::ShowCorrectionCaptions(bool gku)
{
    for (const auto& [label, text] : { std::pair { Label5, gku ? kGridCaption : kTableCaption },
             std::pair { Label4, gku ? kJtsk03Caption : kJungCaption } }) {
        label->setText(text);
        label->resize(std::max(label->width(), label->sizeHint().width()), label->height());
    }
}

// The Bessel minute and second fields have been shown; from here on they
// hold the WGS84 minutes and seconds, rounded to 0.00001 of a second.
void TJtsk_wgs_Form::ShowWgsMinutesAndSeconds()
{
    struct TransformState& record = TransformState;
    const auto minutesOf
        = [](long double angle) { return (angle - static_cast<long double>(TruncToInteger(angle))) * 60.0L; };
    record.BesselLatMinutes = StoreComputed([&] { return minutesOf(record.Latitude); });
    record.BesselLonMinutes = StoreComputed([&] { return minutesOf(record.Longitude); });
    SetText(Lfim, WholeText(minutesOf(record.Latitude)));
    SetText(Llm, WholeText(minutesOf(record.Longitude)));
    record.BesselLatSeconds = StoreComputed([&] { return minutesOf(record.BesselLatMinutes); });
    record.BesselLonSeconds = StoreComputed([&] { return minutesOf(record.BesselLonMinutes); });
    record.BesselLatSeconds = StoreComputed([&] { return RoundSeconds(record.BesselLatSeconds); });
    record.BesselLonSeconds = StoreComputed([&] { return RoundSeconds(record.BesselLonSeconds); });
    // Whole: rounded to 0.00001", they fit the box, and a text cut to 7
    // characters read as another number (12,3456 for 12,34567).
    SetText(Lfiv, RealToText(record.BesselLatSeconds));
    SetText(Llv, RealToText(record.BesselLonSeconds));
}

void TJtsk_wgs_Form::showEvent(QShowEvent* event)
{
    AdoptMethod();
    QDialog::showEvent(event);
}

// Takes the method chosen now. Numbers of the other method are emptied, so
// that the caption always names the method of the numbers shown.
void TJtsk_wgs_Form::AdoptMethod()
{
    const TransformMethod chosen = MethodOf(methods_);
    if (chosen == method_)
        return;
    method_ = chosen;
    ShowMethod(*this, QStringLiteral("JTSK -> WGS"), *LabelHq, method_);
    ClearOutputs();
}

// Fills X, Y and, when the text has one, the height, as the program's own
// negative X and Y whichever convention the text was written in. A text
// that is not one point changes nothing.
void TJtsk_wgs_Form::PasteClick()
{
    const std::string text = ClipboardText();
    const Reading<JtskPoint> point = ReadJtskPoint(text);
    if (!point) {
        messages_.ShowMessage(NotAPointMessage(point.Error));
        return;
    }
    // A point outside the territory changes nothing: said as the numbers
    // were written, the surveyors' positive Y X where no sign was.
    const double x = static_cast<double>(point.Value->X.Value), y = static_cast<double>(point.Value->Y.Value);
    if (!geo::PointInTerritory(geo::PointSystem::Jtsk, x, y)) {
        const bool positive = text.find('-') == std::string::npos;
        messages_.ShowMessage(positive ? OutsideTerritoryMessage(geo::PointSystem::SurveyJtsk, -x, -y)
                                       : OutsideTerritoryMessage(geo::PointSystem::Jtsk, x, y));
        return;
    }
    SetText(EditX, WithDecimalComma(point.Value->X.Text));
    SetText(EditY, WithDecimalComma(point.Value->Y.Text));
    if (point.Value->Height)
        SetText(EHq, WithDecimalComma(point.Value->Height->Text));
    ClearOutputs(); // the results were those of the point before
    Button1->setFocus();
}

// "B L h" as the fields show them, in the form the other dialog's paste
// reads back: degrees, minutes and seconds with their marks and the sign
// once in front, the seconds written out ("2E-5" as 0,00002) and 60 of them
// carried into the minutes; then the height.
void TJtsk_wgs_Form::CopyClick()
{
    if (Lfis->text().isEmpty() || Lls->text().isEmpty()) {
        messages_.ShowMessage(kNothingToCopy);
        return;
    }
    const auto angle = [](const QLineEdit* degrees, const QLineEdit* minutes, const QLineEdit* seconds) {
        return DmsText(Text(degrees), Text(minutes), Text(seconds));
    };
    std::string line = angle(Lfis, Lfim, Lfiv) + ' ' + angle(Lls, Llm, Llv);
    if (!L_h->text().isEmpty())
        line += ' ' + WithoutExponent(Text(L_h));
    SetClipboardText(line);
}

void TJtsk_wgs_Form::vzorClick()
{
    messages_.ShowMessage("X=-600000.00;Y=-1150000.00");
}

} // namespace prevod
