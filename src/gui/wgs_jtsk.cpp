#include "gui/wgs_jtsk.h"

#include "core/base/notation.h"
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
#include <QRadioButton>

#include <algorithm>
#include <cmath>

namespace prevod {

TWgs_jtsk_Form::TWgs_jtsk_Form(GuiMessages& messages, QWidget* parent)
    : QDialog(parent)
    , messages_(messages)
    , intermediate_(this, 80)
{
    setObjectName(QStringLiteral("Wgs_jtsk_Form"));
    setWindowTitle(QStringLiteral("WGS -> JTSK"));
    SetOuterSizeCentred(this, 434, 369);

    const QString degree = QStringLiteral("o");
    const QString minute = QStringLiteral("´");
    const QString second = QStringLiteral("´´");
    AddLabel(this, "Labelfi", QStringLiteral("fi"), QRect(48, 16, 9, 20), kBigFont);
    AddLabel(this, "LabelLambda", QStringLiteral("Lambda"), QRect(176, 16, 60, 20), kBigFont);
    AddLabel(this, "sfi", degree, QRect(40, 32, 9, 20), kBigFont);
    AddLabel(this, "mmfi", minute, QRect(67, 40, 5, 20), kBigFont);
    AddLabel(this, "vfi", second, QRect(107, 40, 10, 20), kBigFont);
    AddLabel(this, "Label1", degree, QRect(192, 32, 9, 20), kBigFont);
    AddLabel(this, "Label2", minute, QRect(219, 40, 5, 20), kBigFont);
    AddLabel(this, "Label3", second, QRect(267, 40, 10, 20), kBigFont);

    RadioButton1 = AddRadioButton(this, "RadioButton1", QRect(8, 56, 17, 17));
    fis = AddEdit(this, "fis", QRect(32, 56, 25, 21));
    fimm = AddEdit(this, "fimm", QRect(64, 56, 25, 21));
    fiv = AddEdit(this, "fiv", QRect(96, 56, 57, 21));
    Ls = AddEdit(this, "Ls", QRect(176, 56, 25, 21));
    Lmm = AddEdit(this, "Lmm", QRect(208, 56, 25, 21));
    Lv = AddEdit(this, "Lv", QRect(240, 56, 73, 21));
    for (QLineEdit* edit : { fis, fimm, Ls, Lmm })
        LimitTyping(edit, 2);
    RadioButton2 = AddRadioButton(this, "RadioButton2", QRect(8, 80, 17, 17));
    fi = AddEdit(this, "fi", QRect(32, 88, 121, 21));
    lambda = AddEdit(this, "lambda", QRect(176, 88, 137, 21));

    AddLabel(this, "LabelHq", QStringLiteral("Hq"), QRect(360, 40, 22, 20), kBigFont);
    EHq = AddEdit(this, "EHq", QRect(328, 72, 73, 21));

    intermediate_.AddWgsRow(152);
    intermediate_.AddBesselRow(176);
    intermediate_.AddAngleRow(200);

    Button1 = AddButton(this, "Button1", QStringLiteral("Start"), QRect(320, 232, 75, 25));
    // Enter in any edit means Start.
    Button1->setDefault(true);

    AddLabel(this, "LabelX", QStringLiteral("X"), QRect(80, 272, 14, 24), kBiggerFont);
    AddLabel(this, "LabelY", QStringLiteral("Y"), QRect(208, 272, 12, 24), kBiggerFont);
    Label7 = AddLabel(this, "Label7", JtskHeightCaption(method_), QRect(312, 272, 14, 24), kBiggerFont);
    Edit_x = AddEdit(this, "Edit_x", QRect(24, 304, 121, 21));
    Edit_y = AddEdit(this, "Edit_y", QRect(160, 304, 121, 21));
    Edit_h = AddEdit(this, "Edit_h", QRect(296, 304, 81, 21));
    for (QLineEdit* edit : { Edit_x, Edit_y, Edit_h })
        edit->setReadOnly(true);

    PasteButton = AddButton(this, "PasteButton", QStringLiteral("Vložit"), QRect(160, 232, 75, 25));
    CopyButton = AddButton(this, "CopyButton", QStringLiteral("Kopírovat"), QRect(240, 232, 75, 25));
    auto* clipboard = new PointClipboard(
        this, PasteButton, CopyButton, [this] { PasteClick(); }, [this] { CopyClick(); });
    clipboard->WatchResults({ Edit_x, Edit_y, Edit_h });

    QWidget* tabOrder[] = { fis, fimm, fiv, Ls, Lmm, Lv, fi, lambda, EHq, Button1, PasteButton, CopyButton,
        RadioButton1, RadioButton2, Edit_x, Edit_y, Edit_h };
    for (std::size_t i = 1; i < std::size(tabOrder); ++i)
        setTabOrder(tabOrder[i - 1], tabOrder[i]);

    Lokator = new MapView(this, MapView::Kind::Locator);
    Lokator->setGeometry(328, 100, 92, 46);

    connect(RadioButton1, &QRadioButton::clicked, this, Action(this, &TWgs_jtsk_Form::RadioButton1Click));
    connect(RadioButton2, &QRadioButton::clicked, this, Action(this, &TWgs_jtsk_Form::RadioButton2Click));
    connect(Button1, &QPushButton::clicked, this, Action(this, &TWgs_jtsk_Form::Button1Click));
    // Decimal degrees typed into a box of whole degrees go on in the decimal
    // row, where they mean what was typed.
    connect(fis, &QLineEdit::textEdited, this, [this] { CarryDecimalDegrees(fis, fi, Ls, Lmm, Lv, lambda); });
    connect(
        Ls, &QLineEdit::textEdited, this, [this] { CarryDecimalDegrees(Ls, lambda, fis, fimm, fiv, fi); });

    // The outputs belong to the inputs beside them: a change of any input
    // empties them, as a Start that does not complete does, so that a copy
    // never takes the result of another point.
    for (QLineEdit* edit : { fis, fimm, fiv, Ls, Lmm, Lv, fi, lambda, EHq })
        connect(edit, &QLineEdit::textEdited, this, [this] { ClearOutputs(); });

    // Degrees, minutes and seconds at start.
    RadioButton1->setChecked(true);
    RadioButton1Click();

    // Drawn at fixed positions: a larger window would only add empty space,
    // a smaller one cut Start and the outputs.
    KeepDrawnSize(this);
}

void TWgs_jtsk_Form::RadioButton1Click()
{
    for (QLineEdit* edit : { fis, fimm, fiv, Ls, Lmm, Lv }) {
        edit->setEnabled(true);
        SetEditColour(edit, WindowColour());
    }
    for (QLineEdit* edit : { fi, lambda }) {
        edit->setEnabled(false);
        SetEditColour(edit, ScrollBarColour());
    }
    RadioButton2->setChecked(false);
}

void TWgs_jtsk_Form::RadioButton2Click()
{
    for (QLineEdit* edit : { fis, fimm, fiv, Ls, Lmm, Lv }) {
        edit->setEnabled(false);
        SetEditColour(edit, ScrollBarColour());
    }
    for (QLineEdit* edit : { fi, lambda }) {
        edit->setEnabled(true);
        SetEditColour(edit, WindowColour());
    }
    RadioButton1->setChecked(false);
}

// The Start action. A text that is not a number ends it where it is read;
// what was written before stays. A Start that does not complete (an empty
// field, a refused point, an error) empties the outputs, so that they never
// show the point before beside the new one.
void TWgs_jtsk_Form::Button1Click()
{
    completed_ = false;
    const struct ClearUnlessCompleted {
        TWgs_jtsk_Form* form;
        ~ClearUnlessCompleted()
        {
            if (!form->completed_)
                form->ClearOutputs();
        }
    } clear { this };

    DecimalSeparator = ',';
    if (RadioButton1->isChecked() && !ReadDegreesRow())
        return;
    if (RadioButton2->isChecked() && !ReadDecimalRow())
        return;

    struct TransformState& record = TransformState;
    if (EHq->text().isEmpty())
        record.InputHeight = 0;
    else
        record.InputHeight = ReadField("Výška (Hq)", FieldNumber::Decimal,
            [&] { return StoreComputed([&] { return TextToReal(Text(EHq)); }); });

    AdoptMethod();
    // The area check (the served territory) is the own method's; ČÚZK's table
    // bounds the official one.
    refused_ = false;
    WgsToJtsk(method_, record.Longitude, record.Latitude, record.InputHeight, this);
    if (refused_)
        return;
    ShowResults();
    ShowChain(*this, QStringLiteral("WGS -> JTSK"), method_, record);
    completed_ = true;
}

// Whether an edit holds text, told to the user by the field's name when not.
bool TWgs_jtsk_Form::Filled(const QLineEdit* edit, const char* what)
{
    if (!edit->text().isEmpty())
        return true;
    ClearOutputs();
    messages_.ShowMessage(std::string("Zadejte ") + what + ".");
    return false;
}

bool TWgs_jtsk_Form::ReadDegreesRow()
{
    if (!Filled(fis, "stupně zeměpisné šířky (fi)") || !Filled(Ls, "stupně zeměpisné délky (Lambda)"))
        return false;
    for (QLineEdit* edit : { fimm, Lmm, fiv, Lv }) {
        if (edit->text().isEmpty())
            SetText(edit, "0");
    }
    // Each field is read first on its own, so that a bad one is named.
    struct Part {
        const QLineEdit* edit;
        const char* name;
        FieldNumber kind;
    };
    const auto join = [](std::initializer_list<Part> parts) {
        for (const Part& part : parts) {
            ReadField(part.name, part.kind, [&] {
                return part.kind == FieldNumber::Whole
                    ? static_cast<long double>(TextToInteger(Text(part.edit)))
                    : TextToReal(Text(part.edit));
            });
        }
        const Part* p = parts.begin();
        return ReadField(p[0].name, FieldNumber::Decimal, [&] {
            return StoreComputed(
                [&] { return JoinDegrees(Text(p[0].edit), Text(p[1].edit), Text(p[2].edit)); });
        });
    };
    struct TransformState& record = TransformState;
    record.Latitude = join({ { fis, "Stupně zeměpisné šířky (fi)", FieldNumber::Whole },
        { fimm, "Minuty zeměpisné šířky (fi)", FieldNumber::Whole },
        { fiv, "Vteřiny zeměpisné šířky (fi)", FieldNumber::Decimal } });
    record.Longitude = join({ { Ls, "Stupně zeměpisné délky (Lambda)", FieldNumber::Whole },
        { Lmm, "Minuty zeměpisné délky (Lambda)", FieldNumber::Whole },
        { Lv, "Vteřiny zeměpisné délky (Lambda)", FieldNumber::Decimal } });
    // 50°60'75" is no angle a user means; carried into the degrees it would
    // be a point 2 km away.
    for (const auto& [minutes, seconds] : { std::pair { fimm, fiv }, std::pair { Lmm, Lv } }) {
        const long double m = TextToInteger(Text(minutes));
        const long double s = TextToReal(Text(seconds));
        if (m >= 60 || m <= -60 || s >= 60 || s <= -60) {
            ClearOutputs();
            messages_.ShowMessage("Minuty i vteřiny musí být menší než 60, zadáno je " + Text(minutes) + "´ "
                + Text(seconds) + "´´.");
            return false;
        }
    }
    SetText(fi, RealToText(record.Latitude));
    SetText(lambda, RealToText(record.Longitude));
    return true;
}

bool TWgs_jtsk_Form::ReadDecimalRow()
{
    if (!Filled(fi, "zeměpisnou šířku (fi)") || !Filled(lambda, "zeměpisnou délku (Lambda)"))
        return false;
    struct TransformState& record = TransformState;
    record.Latitude = ReadField("Zeměpisná šířka (fi)", FieldNumber::Decimal,
        [&] { return StoreComputed([&] { return TextToReal(Text(fi)); }); });
    record.Longitude = ReadField("Zeměpisná délka (Lambda)", FieldNumber::Decimal,
        [&] { return StoreComputed([&] { return TextToReal(Text(lambda)); }); });

    const DegreeParts latitude = ShownDegrees(record.Latitude);
    SetText(fis, RealToText(static_cast<long double>(latitude.Degrees)));
    const DegreeParts longitude = ShownDegrees(record.Longitude);
    SetText(Ls, RealToText(static_cast<long double>(longitude.Degrees)));
    SetText(fimm, RealToText(static_cast<long double>(latitude.Minutes)));
    SetText(Lmm, RealToText(static_cast<long double>(longitude.Minutes)));
    SetText(fiv, RealToText(latitude.Seconds));
    SetText(Lv, RealToText(longitude.Seconds));
    return true;
}

void TWgs_jtsk_Form::CarryDecimalDegrees(QLineEdit* degrees, QLineEdit* decimal, QLineEdit* otherDegrees,
    QLineEdit* otherMinutes, QLineEdit* otherSeconds, QLineEdit* otherDecimal)
{
    const QString text = degrees->text();
    // The dialog reads numbers with a decimal comma; a point typed here is
    // taken out at once, and the user told, before it could be carried
    // into the decimal row and refused there only at Start.
    if (const qsizetype point = text.indexOf(QLatin1Char('.')); point >= 0) {
        SetText(degrees, text.left(point).toStdString());
        degrees->setCursorPosition(static_cast<int>(point));
        messages_.ShowMessage(kDecimalCommaMessage);
        return;
    }
    if (!text.contains(QLatin1Char(',')))
        return;
    // The other angle, typed already in the degrees row, comes along.
    if (!otherDegrees->text().isEmpty()) {
        DecimalSeparator = ',';
        try {
            const auto orZero = [](const QLineEdit* edit) {
                return edit->text().isEmpty() ? std::string("0") : Text(edit);
            };
            SetText(otherDecimal,
                RealToText(JoinDegrees(Text(otherDegrees), orZero(otherMinutes), orZero(otherSeconds))));
        } catch (const Error&) {
            // Not a number yet: left for the user to type in the decimal row.
        }
    }
    RadioButton2->setChecked(true);
    RadioButton2Click();
    SetText(decimal, text.toStdString());
    degrees->clear();
    decimal->setFocus();
    decimal->setCursorPosition(static_cast<int>(decimal->text().size()));
}

void TWgs_jtsk_Form::ClearOutputs()
{
    Lokator->Clear();
    intermediate_.Clear();
    for (QLineEdit* edit : { Edit_x, Edit_y, Edit_h })
        edit->clear();
}

// Every output shows what the record holds, also after a refused point.
void TWgs_jtsk_Form::ShowResults()
{
    const struct TransformState& record = TransformState;
    Lokator->ShowPoint(record.Latitude, record.Longitude);
    intermediate_.Show(record);
    SetText(Edit_y, RealToText(record.JtskY));
    SetText(Edit_x, RealToText(record.JtskX));
    SetText(Edit_h, RealToText(record.OutputHeight));
}

namespace {

// A part of an angle as a field of the degrees row takes it: every part
// carries the angle's sign, as JoinDegrees adds them.
std::string FieldText(const std::string& part, bool negative)
{
    return (negative ? "-" : "") + WithDecimalComma(part);
}

} // namespace

// Fills the row the text is written in (decimal degrees, or degrees,
// minutes and seconds, decimal minutes as their exact seconds), and the
// height when the text has one. A text that is not one point changes
// nothing.
void TWgs_jtsk_Form::PasteClick()
{
    const Reading<GeographicPoint> point = ReadGeographicPoint(ClipboardText());
    if (!point) {
        messages_.ShowMessage(NotAPointMessage(point.Error));
        return;
    }
    // A point outside the territory changes nothing.
    const double north = static_cast<double>(point.Value->Position.Latitude);
    const double east = static_cast<double>(point.Value->Position.Longitude);
    if (!geo::InTerritory(north, east)) {
        messages_.ShowMessage(OutsideTerritoryMessage(geo::PointSystem::Wgs, north, east));
        return;
    }
    const AngleParts& latitude = point.Value->Latitude;
    const AngleParts& longitude = point.Value->Longitude;
    const bool decimal = latitude.Angle.Form == AngleForm::Degrees;
    if (decimal != (longitude.Angle.Form == AngleForm::Degrees)) {
        messages_.ShowMessage(
            NotAPointMessage("jeden úhel je zapsán ve stupních desetinně a druhý ve stupních a minutách"));
        return;
    }
    // The signs the hemispheres gave.
    const bool south = std::signbit(point.Value->Position.Latitude);
    const bool west = std::signbit(point.Value->Position.Longitude);
    if (decimal) {
        SetText(fi, FieldText(latitude.Degrees, south));
        SetText(lambda, FieldText(longitude.Degrees, west));
        for (QLineEdit* edit : { fis, fimm, fiv, Ls, Lmm, Lv })
            edit->clear();
        RadioButton2->setChecked(true);
        RadioButton2Click();
    } else {
        SetText(fis, FieldText(latitude.Degrees, south));
        SetText(fimm, FieldText(latitude.Minutes, south));
        SetText(fiv, FieldText(latitude.Seconds, south));
        SetText(Ls, FieldText(longitude.Degrees, west));
        SetText(Lmm, FieldText(longitude.Minutes, west));
        SetText(Lv, FieldText(longitude.Seconds, west));
        for (QLineEdit* edit : { fi, lambda })
            edit->clear();
        RadioButton1->setChecked(true);
        RadioButton1Click();
    }
    if (point.Value->Height)
        SetText(EHq, WithDecimalComma(point.Value->Height->Text));
    ClearOutputs(); // the results were those of the point before
    Button1->setFocus();
}

// "X Y H" as the fields show them, with their decimal commas, and written
// out where a field shows an exponent, which no paste reads.
void TWgs_jtsk_Form::CopyClick()
{
    if (Edit_x->text().isEmpty() || Edit_y->text().isEmpty()) {
        messages_.ShowMessage(kNothingToCopy);
        return;
    }
    std::string line = WithoutExponent(Text(Edit_x)) + ' ' + WithoutExponent(Text(Edit_y));
    if (!Edit_h->text().isEmpty())
        line += ' ' + WithoutExponent(Text(Edit_h));
    SetClipboardText(line);
}

void TWgs_jtsk_Form::showEvent(QShowEvent* event)
{
    AdoptMethod();
    QDialog::showEvent(event);
}

// Takes the method chosen now. Numbers of the other method are emptied, so
// that the caption always names the method of the numbers shown.
void TWgs_jtsk_Form::AdoptMethod()
{
    const TransformMethod chosen = MethodOf(methods_);
    if (chosen == method_)
        return;
    method_ = chosen;
    ShowMethod(*this, QStringLiteral("WGS -> JTSK"), *Label7, method_);
    intermediate_.Clear();
    for (QLineEdit* edit : { Edit_x, Edit_y, Edit_h })
        edit->clear();
}

void TWgs_jtsk_Form::Refuse(const std::string& message)
{
    refused_ = true;
    ClearOutputs(); // before the box, so that it never stands over old results
    messages_.ShowMessage(message);
}

} // namespace prevod
