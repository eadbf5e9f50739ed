// Every control where the drawing of its window puts it: kind, name, caption,
// position, size, font height, tab order; and after a conversion no output
// runs into its neighbour, also with the longest values. With
// PREVOD_SHOTS_DIR set, the windows are saved there as pictures after a
// conversion.

#include "gui_test_support.h"

#include "core/geo/transform_state.h"
#include "gui/formkit.h"
#include "gui/program_windows.h"

#include <QGroupBox>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QStatusBar>

#include <memory>

using namespace prevod;
using namespace prevod::testing;

namespace {

// Picks the branch of checks in CheckControls. Label and Output are both QLabels: a Label has a
// fixed caption that is compared, an Output is filled by a conversion, so its text and size are
// not compared.
enum Kind { Label, Output, Edit, Button, Radio, Group, Status };

// One row of a drawing. Rows are filled by position, so the order of the fields must stay; a row
// may stop after h and take the defaults. x and y count from the control's parent, as
// QWidget::geometry() does.
struct Control {
    const char* name;
    Kind kind;
    int x, y, w, h;
    // UTF-8, compared for Label and Button; CheckControls does not read it for the other kinds.
    const char* text = "";
    // In pixels, compared for Label and Output.
    int font = kNormalFont;
    bool right = false; // a right-aligned label keeps its right edge
};

// The order of the rows has no meaning, as controls are looked up by name. The two radio buttons
// inside RGsour have no rows here; mainWindow checks them through the group box.
const Control kMainForm[] = {
    { "ButtonP", Button, 320, 60, 75, 25, "Pokračuj >>" },
    { "RGsour", Group, 16, 32, 289, 33 },
    { "BCShp", Button, 16, 88, 145, 25, "Převod CSV <<->> SHP" },
    { "BVerze", Button, 208, 88, 75, 25, "O aplikaci ..." },
    { "BSeznam", Button, 312, 114, 95, 25, "Seznam bodů ..." },
};

// The 3 x 13 of an Output is the drawn size of an empty label and is not compared, but its corner
// is, to the pixel: Lxwgs lies at 150 while its neighbours on the row lie at 152.
const Control kWgsJtsk[] = {
    { "Labelfi", Label, 48, 16, 9, 20, "fi", kBigFont },
    { "LabelLambda", Label, 176, 16, 60, 20, "Lambda", kBigFont },
    { "sfi", Label, 40, 32, 9, 20, "o", kBigFont },
    { "mmfi", Label, 67, 40, 5, 20, "´", kBigFont },
    { "vfi", Label, 107, 40, 10, 20, "´´", kBigFont },
    { "Label1", Label, 192, 32, 9, 20, "o", kBigFont },
    { "Label2", Label, 219, 40, 5, 20, "´", kBigFont },
    { "Label3", Label, 267, 40, 10, 20, "´´", kBigFont },
    { "RadioButton1", Radio, 8, 56, 17, 17 },
    { "fis", Edit, 32, 56, 25, 21 },
    { "fimm", Edit, 64, 56, 25, 21 },
    { "fiv", Edit, 96, 56, 57, 21 },
    { "Ls", Edit, 176, 56, 25, 21 },
    { "Lmm", Edit, 208, 56, 25, 21 },
    { "Lv", Edit, 240, 56, 73, 21 },
    { "RadioButton2", Radio, 8, 80, 17, 17 },
    { "fi", Edit, 32, 88, 121, 21 },
    { "lambda", Edit, 176, 88, 137, 21 },
    { "LabelHq", Label, 360, 40, 22, 20, "Hq", kBigFont },
    { "EHq", Edit, 328, 72, 73, 21 },
    { "cxyzwgs", Label, 16, 152, 56, 13, "XYZ(WGS):", kNormalFont, true },
    { "Lxwgs", Output, 80, 150, 3, 13 },
    { "Lywgs", Output, 184, 152, 3, 13 },
    { "Lzwgs", Output, 280, 152, 3, 13 },
    { "xyzbes", Label, 12, 176, 61, 13, "XYZ(Bessel):", kNormalFont, true },
    { "Lxbes", Output, 80, 176, 3, 13 },
    { "Lybes", Output, 184, 176, 3, 13 },
    { "Lzbes", Output, 280, 176, 3, 13 },
    { "cfilbes", Label, 14, 200, 59, 13, "B, L(Bessel):", kNormalFont, true },
    { "Lfibes", Output, 80, 200, 3, 13 },
    { "LfiBesm", Output, 115, 200, 3, 13 },
    { "Lfibess", Output, 147, 200, 3, 13 },
    { "Llbes", Output, 232, 200, 3, 13 },
    { "LLBesm", Output, 256, 200, 3, 13 },
    { "llbess", Output, 288, 200, 3, 13 },
    { "Button1", Button, 320, 232, 75, 25, "Start" },
    { "PasteButton", Button, 160, 232, 75, 25, "Vložit" },
    { "CopyButton", Button, 240, 232, 75, 25, "Kopírovat" },
    { "LabelX", Label, 80, 272, 14, 24, "X", kBiggerFont },
    { "LabelY", Label, 208, 272, 12, 24, "Y", kBiggerFont },
    { "Label7", Label, 312, 272, 14, 24, "H", kBiggerFont },
    { "Edit_x", Edit, 24, 304, 121, 21 },
    { "Edit_y", Edit, 160, 304, 121, 21 },
    { "Edit_h", Edit, 296, 304, 81, 21 },
};

// Four outputs here, dytab to dxJung, give their font height outright, which is why they carry an
// empty text before it. The StatusBar1 row holds for the form at its drawn size.
const Control kJtskWgs[] = {
    { "LabelX", Label, 88, 8, 14, 24, "X", kBiggerFont },
    { "vzor", Button, 144, 16, 49, 17, "vzor" },
    { "LabelY", Label, 224, 8, 12, 24, "Y", kBiggerFont },
    { "LabelHq", Label, 352, 8, 13, 20, "H", kBigFont },
    { "EditX", Edit, 40, 40, 121, 21 },
    { "EditY", Edit, 176, 40, 121, 21 },
    { "EHq", Edit, 320, 40, 73, 21 },
    { "Label5", Label, 32, 72, 50, 13, "dy,dx(Tab)" },
    { "dytab", Output, 96, 72, 3, 16, "", 13 },
    { "dxtab", Output, 232, 72, 3, 16, "", 13 },
    { "Label4", Label, 32, 96, 54, 13, "dy,dx(Jung)" },
    { "dyJung", Output, 96, 96, 3, 16, "", 13 },
    { "dxJung", Output, 232, 96, 3, 16, "", 13 },
    { "cfilbes", Label, 30, 120, 59, 13, "B, L(Bessel):", kNormalFont, true },
    { "Lfibes", Output, 96, 120, 3, 13 },
    { "LfiBesm", Output, 131, 120, 3, 13 },
    { "Lfibess", Output, 163, 120, 3, 13 },
    { "Llbes", Output, 248, 120, 3, 13 },
    { "LLBesm", Output, 272, 120, 3, 13 },
    { "llbess", Output, 304, 120, 3, 13 },
    { "xyzbes", Label, 28, 144, 61, 13, "XYZ(Bessel):", kNormalFont, true },
    { "Lxbes", Output, 96, 144, 3, 13 },
    { "Lybes", Output, 200, 144, 3, 13 },
    { "Lzbes", Output, 296, 144, 3, 13 },
    { "cxyzwgs", Label, 32, 168, 56, 13, "XYZ(WGS):", kNormalFont, true },
    { "Lxwgs", Output, 96, 166, 3, 13 },
    { "Lywgs", Output, 200, 168, 3, 13 },
    { "Lzwgs", Output, 296, 168, 3, 13 },
    { "Button1", Button, 328, 184, 75, 25, "Start" },
    { "PasteButton", Button, 168, 184, 75, 25, "Vložit" },
    { "CopyButton", Button, 248, 184, 75, 25, "Kopírovat" },
    { "Labelfi", Label, 56, 232, 9, 20, "fi", kBigFont },
    { "LabelLambda", Label, 184, 232, 60, 20, "Lambda", kBigFont },
    { "Label7", Label, 336, 232, 25, 24, "Hq", kBiggerFont },
    { "sfi", Label, 32, 256, 9, 20, "o", kBigFont },
    { "mmfi", Label, 59, 264, 5, 20, "´", kBigFont },
    { "vfi", Label, 99, 264, 10, 20, "´´", kBigFont },
    { "Label1", Label, 184, 256, 9, 20, "o", kBigFont },
    { "Label2", Label, 211, 264, 5, 20, "´", kBigFont },
    { "Label3", Label, 259, 264, 10, 20, "´´", kBigFont },
    { "Lfis", Edit, 24, 280, 25, 21 },
    { "Lfim", Edit, 56, 280, 25, 21 },
    { "Lfiv", Edit, 88, 280, 57, 21 },
    { "Lls", Edit, 168, 280, 25, 21 },
    { "Llm", Edit, 200, 280, 25, 21 },
    { "Llv", Edit, 232, 280, 57, 21 },
    { "L_h", Edit, 320, 280, 65, 21 },
    { "StatusBar1", Status, 0, 322, 424, 19 },
};

// These are the captions of the direction CSV to SHP, so the table has to be checked before RB_sc
// is clicked. The list LB has no row, since Kind has no value for it; csvShpDialog checks it by
// itself.
const Control kCsvShp[] = {
    { "Lcs", Label, 184, 8, 55, 13, "CSV>>SHP" },
    { "Label1", Label, 256, 8, 55, 13, "SHP>>CSV" },
    { "RB_cs", Radio, 208, 24, 17, 17 },
    { "RB_sc", Radio, 280, 24, 17, 17 },
    { "LabelOpen", Label, 24, 32, 59, 13, "CSV soubor:" },
    { "CestaK", Edit, 24, 52, 321, 21 },
    { "BOpen", Button, 344, 52, 25, 21, "..." },
    { "LabelCesta", Label, 24, 80, 123, 13, "Cesta k vyslednemu SHP:" },
    { "CestaSHP", Edit, 24, 96, 337, 21 },
    { "Lbody", Label, 88, 132, 129, 13, "Název bodové SHP vrstvy:", kNormalFont, true },
    { "EnazevB", Edit, 224, 128, 137, 21 },
    { "LNazev", Label, 28, 156, 128, 13, "Vyber pole s názvem bodu:" },
    { "BStart", Button, 232, 168, 75, 25, "Start" },
};

// Output labels that share a row, left to right, each with the control that
// follows it on the row.
const char* const kWgsJtskRows[][6] = {
    { "Lxwgs", "Lywgs", "Lzwgs" },
    { "Lxbes", "Lybes", "Lzbes" },
    { "Lfibes", "LfiBesm", "Lfibess", "Llbes", "LLBesm", "llbess" },
};
// A row shorter than six is filled up with null pointers, which end the loops below. The names
// must run from left to right, because an output is measured against the name that comes after it.
const char* const kJtskWgsRows[][6] = {
    { "dytab", "dxtab" },
    { "dyJung", "dxJung" },
    { "Lfibes", "LfiBesm", "Lfibess", "Llbes", "LLBesm", "llbess" },
    { "Lxbes", "Lybes", "Lzbes" },
    { "Lxwgs", "Lywgs", "Lzwgs" },
};

// Checks the half-open range from begin to end. By default a failed QVERIFY or QCOMPARE returns
// from this function alone: the rows after it are not checked, while the calling test goes on with
// its next line, already marked as failed.
void CheckControls(const QWidget* window, const Control* begin, const Control* end)
{
    for (const Control* c = begin; c != end; ++c) {
        const QWidget* w = Find<QWidget>(window, c->name);
        const QRect g = w->geometry();
        // The place and size found in the window, for the failure messages; the expected ones
        // stand in the table under the same name.
        const QByteArray at = QByteArray(c->name) + " at " + QByteArray::number(g.x()) + ","
            + QByteArray::number(g.y()) + " " + QByteArray::number(g.width()) + "x"
            + QByteArray::number(g.height());
        switch (c->kind) {
        case Label: {
            const auto* label = qobject_cast<const QLabel*>(w);
            QVERIFY2(label != nullptr, c->name);
            QCOMPARE(label->text(), QString::fromUtf8(c->text));
            // Top and height are exact, but the width may exceed the drawn one, as the same
            // caption can need more room in another font.
            QVERIFY2(g.top() == c->y && g.height() == c->h && g.width() >= c->w, at);
            // QRect::right() is the last pixel inside, hence the - 1. For cxyzwgs, x 16 and w 56
            // give the right edge 71; if the label grows to 60 pixels it must start at 12, not 16.
            QVERIFY2(c->right ? g.right() == c->x + c->w - 1 : g.left() == c->x, at);
            // The caption needs no more room than the label has, so it is not drawn cut.
            QVERIFY2(label->sizeHint().width() <= g.width(), at);
            // pixelSize() is -1 for a font set in points, so this also demands that the height was
            // set in pixels.
            QCOMPARE(label->font().pixelSize(), c->font);
            break;
        }
        case Output: {
            const auto* label = qobject_cast<const QLabel*>(w);
            QVERIFY2(label != nullptr, c->name);
            // The corner is fixed while the width follows the text, so width and height are left
            // to the checks of the rows below.
            QVERIFY2(g.topLeft() == QPoint(c->x, c->y), at);
            // Without autoFillBackground the label would not paint the Window colour compared on
            // the next line, even if the palette held it.
            QVERIFY(label->autoFillBackground());
            QCOMPARE(label->palette().color(QPalette::Window), QColor(0x80, 0x80, 0x00));
            QCOMPARE(label->font().pixelSize(), c->font);
            break;
        }
        case Edit:
            QVERIFY2(qobject_cast<const QLineEdit*>(w) != nullptr, c->name);
            QVERIFY2(g == QRect(c->x, c->y, c->w, c->h), at);
            break;
        case Button:
            QVERIFY2(qobject_cast<const QPushButton*>(w) != nullptr, c->name);
            // The static_cast is allowed because the check above has returned if the widget is of
            // another class.
            QCOMPARE(static_cast<const QPushButton*>(w)->text(), QString::fromUtf8(c->text));
            QVERIFY2(g == QRect(c->x, c->y, c->w, c->h), at);
            break;
        case Radio:
            QVERIFY2(qobject_cast<const QRadioButton*>(w) != nullptr, c->name);
            // The text beside or above such a button is a control of its own, as Lcs is for RB_cs.
            QVERIFY2(static_cast<const QRadioButton*>(w)->text().isEmpty(), c->name);
            QVERIFY2(g == QRect(c->x, c->y, c->w, c->h), at);
            break;
        case Group:
            QVERIFY2(qobject_cast<const QGroupBox*>(w) != nullptr, c->name);
            QVERIFY2(static_cast<const QGroupBox*>(w)->title().isEmpty(), c->name);
            QVERIFY2(g == QRect(c->x, c->y, c->w, c->h), at);
            break;
        case Status:
            QVERIFY2(qobject_cast<const QStatusBar*>(w) != nullptr, c->name);
            QVERIFY2(g == QRect(c->x, c->y, c->w, c->h), at);
            break;
        }
    }
}

// After a conversion: every output within the window and clear of the next
// output on its row.
template <std::size_t Rows> void CheckOutputsApart(const QWidget* window, const char* const (&rows)[Rows][6])
{
    // The test of i comes before the read of row[i]: a full row such as the one from Lfibes to
    // llbess has no null pointer at its end.
    for (const auto& row : rows) {
        for (int i = 0; i < 6 && row[i] != nullptr; ++i) {
            const QLabel* label = Find<QLabel>(window, row[i]);
            // An output still empty fails, so this must be called after a conversion that
            // succeeded.
            QVERIFY2(!label->text().isEmpty(), row[i]);
            // geometry() counts from the label's parent and rect() from the window's own corner,
            // so the comparison needs outputs that are direct children of the window.
            QVERIFY2(window->rect().contains(label->geometry()), row[i]);
            if (i + 1 < 6 && row[i + 1] != nullptr) {
                const QLabel* next = Find<QLabel>(window, row[i + 1]);
                // Outputs that touch still pass here: Lxwgs at 80 with a width of 104 ends at 183,
                // and Lywgs starts at 184. CheckOutputsReadable refuses that case.
                QVERIFY2(label->geometry().right() < next->x(),
                    qPrintable(QString("%1 \"%2\" runs into %3").arg(row[i], label->text(), row[i + 1])));
            }
        }
    }
}

// Every output reads as a number of its own: some background between it and
// the next output on its row, and a text too wide for that room drawn cut,
// whole in the tooltip and whole when selected to be copied.
template <std::size_t Rows>
void CheckOutputsReadable(const QWidget* window, const char* const (&rows)[Rows][6])
{
    // Unlike CheckOutputsApart this takes any text, so it serves both for converted values and for
    // those of ShowLongValues.
    for (const auto& row : rows) {
        for (int i = 0; i < 6 && row[i] != nullptr; ++i) {
            QLabel* label = Find<QLabel>(window, row[i]);
            const QString text = label->text();
            QVERIFY2(window->rect().contains(label->geometry()), row[i]);
            if (i + 1 < 6 && row[i + 1] != nullptr) {
                const QLabel* next = Find<QLabel>(window, row[i + 1]);
                // More than 2 from the last pixel inside means at least two free pixels. Lybes
                // starts at 184 and Lzbes at 280, so Lybes may end at 277 at the latest, a width
                // of 94: 280 - 277 is 3.
                QVERIFY2(next->x() - label->geometry().right() > 2,
                    qPrintable(QString("%1 \"%2\" touches %3").arg(row[i], text, row[i + 1])));
            }
            // A text that fits puts no demand on the tooltip here; CheckShortValuesWhole asks for
            // an empty one.
            if (label->sizeHint().width() > label->width())
                QVERIFY2(label->toolTip() == text,
                    qPrintable(QString("%1 is cut, tooltip \"%2\"").arg(row[i], label->toolTip())));
            QVERIFY2(label->textInteractionFlags() & Qt::TextSelectableByMouse, row[i]);
            // The selection is made in the label itself, which is why the pointer is not const,
            // and it is compared with the full text, not with the part that is drawn.
            label->setSelection(0, text.size());
            QCOMPARE(label->selectedText(), text);
            // Cleared again so that the picture the tests save next shows no selected text.
            label->setSelection(0, 0);
        }
    }
}

// Writes the longest text a number can have into every output on the rows,
// as the dialogs write them.
template <std::size_t Rows> void ShowLongValues(const QWidget* window, const char* const (&rows)[Rows][6])
{
    // The text has 21 characters. It goes through ShowOutput and not setText, because the checks
    // that follow are about the width and tooltip the label is left with.
    for (const auto& row : rows) {
        for (int i = 0; i < 6 && row[i] != nullptr; ++i)
            ShowOutput(Find<QLabel>(window, row[i]), "-5,11590769747272E-12");
    }
}

// A short text after a long one takes the output's own size again.
template <std::size_t Rows>
void CheckShortValuesWhole(const QWidget* window, const char* const (&rows)[Rows][6])
{
    // Means something after ShowLongValues, when the labels may still hold a cut width and a
    // tooltip. It overwrites the outputs, so a picture of the long values has to be saved before
    // it.
    for (const auto& row : rows) {
        for (int i = 0; i < 6 && row[i] != nullptr; ++i) {
            QLabel* label = Find<QLabel>(window, row[i]);
            ShowOutput(label, "0");
            QCOMPARE(label->width(), label->sizeHint().width());
            // A tooltip left over would still show the long number over the new one.
            QVERIFY2(label->toolTip().isEmpty(), row[i]);
        }
    }
}

// Gives the names in the order the focus chain meets them. Widgets not named are passed over,
// whatever their focus policy, and a name with no widget is missing from the result, so the
// caller's comparison fails.
QStringList FocusChain(QWidget* window, const QStringList& names)
{
    QStringList chain;
    QWidget* w = window;
    // The chain is a ring, so the walk ends when it is back at the window. The step comes before
    // the test because it also starts there.
    do {
        w = w->nextInFocusChain();
        // A name met a second time keeps its first place.
        if (names.contains(w->objectName()) && !chain.contains(w->objectName()))
            chain << w->objectName();
    } while (w != window);
    return chain;
}

// A folder that does not exist makes save() return false and fails the test; it is not created
// here.
void SaveShot(QWidget* window, const char* file)
{
    const QByteArray dir = qgetenv("PREVOD_SHOTS_DIR");
    // Covers both a variable that is not set and one set to nothing.
    if (dir.isEmpty())
        return;
    QVERIFY(window->grab().save(QString::fromLocal8Bit(dir) + "/" + file));
}

} // namespace

// Each test works on windows of its own, so it may type, resize and overwrite outputs without
// putting anything back.
class WindowLayoutTest : public QObject {
    Q_OBJECT

    std::unique_ptr<ProgramWindows> windows;

private slots:
    // Qt Test calls this before every test function. The shared state is reset before the windows
    // are built, so they start from it, and Recorded().shown holds what the running test caused
    // and nothing earlier.
    void init()
    {
        TransformState = {};
        Recorded().Clear();
        windows = std::make_unique<ProgramWindows>(Recorded());
    }

    // Called after a failed test too, so the windows are gone before the next init resets the
    // shared state.
    void cleanup() { windows.reset(); }

    void mainWindow()
    {
        TMainForm& form = windows->MainForm;
        form.show();
        QCOMPARE(form.windowTitle(), QString("Prevod"));
        // The drawing gives the outer size, while size() is without the frame, so the frame is
        // taken off. The other dialogs are compared in the same way.
        QCOMPARE(form.size(), QSize(422 - kFrameWidth, 172 - kFrameHeight));
        QCOMPARE(form.font().pixelSize(), kNormalFont);
        CheckControls(&form, std::begin(kMainForm), std::end(kMainForm));
        const QList<QRadioButton*> items = Find<QGroupBox>(&form, "RGsour")->findChildren<QRadioButton*>();
        // Must come before the list is indexed: with fewer items this returns and items[1] is not
        // read.
        QCOMPARE(items.size(), 2);
        QCOMPARE(items[0]->text(), QString("WGS->JTSK"));
        QCOMPARE(items[1]->text(), QString("JTSK->WGS"));
        QVERIFY(items[0]->x() < items[1]->x() && items[0]->y() == items[1]->y());
        // Follows the Tab key from ButtonP. This is stricter than FocusChain: another widget that
        // takes focus between two expected ones fails the comparison.
        QWidget* next = Find<QWidget>(&form, "ButtonP");
        for (QWidget* expected : { static_cast<QWidget*>(items[0]), static_cast<QWidget*>(items[1]),
                 Find<QWidget>(&form, "BCShp"), Find<QWidget>(&form, "BVerze") }) {
            // Steps at least once to leave the current widget, then passes over labels and others
            // that take no focus.
            do
                next = next->nextInFocusChain();
            while (next->focusPolicy() == Qt::NoFocus);
            QCOMPARE(next, expected);
        }
        SaveShot(&form, "main.png");
    }

    void wgsJtskDialog()
    {
        TWgs_jtsk_Form& form = windows->Wgs_jtsk_Form;
        form.show();
        QCOMPARE(form.windowTitle(), QString("WGS -> JTSK"));
        QCOMPARE(form.size(), QSize(434 - kFrameWidth, 369 - kFrameHeight));
        CheckControls(&form, std::begin(kWgsJtsk), std::end(kWgsJtsk));
        for (const char* name : { "Edit_x", "Edit_y", "Edit_h" })
            QVERIFY2(Find<QLineEdit>(&form, name)->isReadOnly(), name);

        // PasteButton and CopyButton are not named, so their place in the chain is left open.
        const QStringList order { "fis", "fimm", "fiv", "Ls", "Lmm", "Lv", "fi", "lambda", "EHq", "Button1",
            "RadioButton1", "RadioButton2", "Edit_x", "Edit_y", "Edit_h" };
        QStringList chain = FocusChain(&form, order);
        // Turns the ring so that it begins at fis, since the walk starts wherever the window
        // stands in it: Edit_h, fis, fimm becomes fis, fimm and then Edit_h.
        chain = chain.mid(chain.indexOf("fis")) + chain.mid(0, chain.indexOf("fis"));
        QCOMPARE(chain, order);

        // 50 degrees 5 minutes 30,1234 seconds, about 50,0917 degrees, typed with a decimal comma;
        // the other coordinate is about 14,4201 degrees.
        Type(&form, "fis", "50");
        Type(&form, "fimm", "5");
        Type(&form, "fiv", "30,1234");
        Type(&form, "Ls", "14");
        Type(&form, "Lmm", "25");
        Type(&form, "Lv", "12,5");
        Type(&form, "EHq", "250,5");
        Click(&form, "Button1");
        // Stops here if the program showed something in place of converting, so that the checks
        // below judge real results.
        QVERIFY(Recorded().shown.empty());
        CheckOutputsApart(&form, kWgsJtskRows);
        CheckOutputsReadable(&form, kWgsJtskRows);
        SaveShot(&form, "wgs_jtsk.png");
    }

    // Geocentric Y is 16 characters, as wide as its column, and ran into Z
    // as one number; a long value ran over several outputs.
    void wgsJtskOutputsRanTogether()
    {
        TWgs_jtsk_Form& form = windows->Wgs_jtsk_Form;
        form.show();
        // The decimal row fills the seconds with long texts too.
        Click(&form, "RadioButton2");
        Type(&form, "fi", "50,2");
        Type(&form, "lambda", "14,6");
        Click(&form, "Button1");
        QVERIFY(Recorded().shown.empty());
        // Replaces the converted values in every row, so neighbours are long at the same time,
        // which is the hardest case for the gaps.
        ShowLongValues(&form, kWgsJtskRows);
        CheckOutputsReadable(&form, kWgsJtskRows);
        SaveShot(&form, "wgs_jtsk_long.png");
        CheckShortValuesWhole(&form, kWgsJtskRows);
    }

    void jtskWgsDialog()
    {
        TJtsk_wgs_Form& form = windows->Jtsk_wgs_Form;
        form.show();
        QCOMPARE(form.windowTitle(), QString("JTSK -> WGS"));
        QCOMPARE(form.size(), QSize(432 - kFrameWidth, 368 - kFrameHeight));
        CheckControls(&form, std::begin(kJtskWgs), std::end(kJtskWgs));
        for (const char* name : { "Lfis", "Lfim", "Lfiv", "Lls", "Llm", "Llv", "L_h" })
            QVERIFY2(Find<QLineEdit>(&form, name)->isReadOnly(), name);

        const QStringList order { "EditX", "EditY", "EHq", "Button1", "Lfis", "Lfim", "Lfiv", "Lls", "Llm",
            "Llv", "L_h", "vzor" };
        // Turned to begin at EditX, as in wgsJtskDialog; vzor comes last although it stands in the
        // top row.
        QStringList chain = FocusChain(&form, order);
        chain = chain.mid(chain.indexOf("EditX")) + chain.mid(0, chain.indexOf("EditX"));
        QCOMPARE(chain, order);

        Type(&form, "EditX", "-743000,5");
        Type(&form, "EditY", "-1043000,25");
        Type(&form, "EHq", "312,75");
        Click(&form, "Button1");
        QVERIFY(Recorded().shown.empty());
        CheckOutputsApart(&form, kJtskWgsRows);
        CheckOutputsReadable(&form, kJtskWgsRows);
        SaveShot(&form, "jtsk_wgs.png");

        // The status bar follows the bottom edge of a resized window.
        form.resize(form.width() + 40, form.height() + 30);
        // Computed from the size the form has after the call above, so it holds for whatever size
        // the form took.
        QCOMPARE(Find<QStatusBar>(&form, "StatusBar1")->geometry(),
            QRect(0, form.height() - 19, form.width(), 19));
    }

    void jtskWgsOutputsRanTogether()
    {
        // The same point as in jtskWgsDialog, but EHq is left as the form opened with it; the
        // conversion must pass without a message in that case as well.
        TJtsk_wgs_Form& form = windows->Jtsk_wgs_Form;
        form.show();
        Type(&form, "EditX", "-743000,5");
        Type(&form, "EditY", "-1043000,25");
        Click(&form, "Button1");
        QVERIFY(Recorded().shown.empty());
        ShowLongValues(&form, kJtskWgsRows);
        CheckOutputsReadable(&form, kJtskWgsRows);
        SaveShot(&form, "jtsk_wgs_long.png");
        CheckShortValuesWhole(&form, kJtskWgsRows);
    }

    void csvShpDialog()
    {
        TFormCSV_SHP& form = windows->FormCSV_SHP;
        form.show();
        QCOMPARE(form.windowTitle(), QString("Převod CSV na SHP"));
        QCOMPARE(form.size(), QSize(399 - kFrameWidth, 334 - kFrameHeight));
        // Its designed place, as far as the screen has room for it.
        const QRect area = form.screen()->availableGeometry();
        // right() + 1 is the first pixel beyond the area, and 399 x 334 is the size with the
        // frame. On an area of 800 x 600 at 0,0 this gives min(453, 401) and min(200, 266), so
        // 401,200; on 1920 x 1080 it stays at 453,200.
        QCOMPARE(form.pos(),
            QPoint(std::min(453, area.right() + 1 - 399), std::min(200, area.bottom() + 1 - 334)));
        CheckControls(&form, std::begin(kCsvShp), std::end(kCsvShp));
        // CestaK is missing from the tab order below for this reason; FocusChain does not look at
        // the enabled state and would report it if it were named.
        QVERIFY(!Find<QWidget>(&form, "CestaK")->isEnabled());
        QCOMPARE(Find<QWidget>(&form, "BOpen")->toolTip(), QString("Otevři ..."));
        // The geometry can be read before the list is shown; whether it is visible is checked
        // after the click on RB_sc.
        QCOMPARE(Find<QWidget>(&form, "LB")->geometry(), QRect(24, 176, 121, 73));

        const QStringList order { "BOpen", "CestaSHP", "EnazevB", "BStart", "RB_cs", "RB_sc" };
        QStringList chain = FocusChain(&form, order);
        chain = chain.mid(chain.indexOf("BOpen")) + chain.mid(0, chain.indexOf("BOpen"));
        QCOMPARE(chain, order);
        SaveShot(&form, "csv_shp.png");

        // The other direction: captions swap, the list and its label appear,
        // and the right-aligned caption keeps its right edge.
        QTest::mouseClick(Find<QRadioButton>(&form, "RB_sc"), Qt::LeftButton);
        // The edge is pixel 216 in both directions, just left of EnazevB at 224; a caption of
        // another width moves the left edge instead.
        QCOMPARE(Find<QLabel>(&form, "Lbody")->geometry().right(), 88 + 129 - 1);
        QVERIFY(Find<QWidget>(&form, "LB")->isVisible());
        SaveShot(&form, "shp_csv.png");
    }
};

// The .moc file included below is needed because the Q_OBJECT class stands in a .cpp file; through
// its meta-object Qt Test finds the private slots to run.
PREVOD_GUI_TEST_MAIN(WindowLayoutTest)
#include "window_layout_test.moc"
