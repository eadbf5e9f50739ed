#include "gui/formkit.h"

#include <QApplication>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPalette>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QStyle>
#include <QValidator>

#include <algorithm>
#include <iterator>

namespace prevod {

namespace {

// The face of the forms and how much it is narrowed. The forms were drawn
// in "MS Sans Serif", whose figures are 6 pixels wide at a height of 11
// pixels; a long number such as 1021075,60542115 then just fits between two
// outputs. Where another face stands in, it is narrowed until its figures
// are no wider than that.
struct Face {
    QString family; // empty: the application's default sans serif
    int stretch = 100;
};

constexpr int kFigureWidth = 6;

// Windows's "MS Sans Serif" is a bitmap face of one code page, and so is
// wine's: narrowed, its letters came out broken, and the Czech ones were
// missing. A face stands in only where it scales and has them all.
bool Usable(const QString& family)
{
    if (!QFontDatabase::isSmoothlyScalable(family))
        return false;
    QFont font(family);
    font.setPixelSize(kNormalFont);
    const QFontMetrics metrics(font);
    for (const QChar c : QStringLiteral("ÁáČčĎďÉéĚěÍíŇňÓóŘřŠšŤťÚúŮůÝýŽž"))
        if (!metrics.inFont(c))
            return false;
    return true;
}

const Face& FormFace()
{
    static const Face face = [] {
        Face f;
        const QStringList available = QFontDatabase::families();
        for (const char* wanted : { "MS Sans Serif", "Microsoft Sans Serif", "Liberation Sans", "Arial",
                 "Tahoma", "DejaVu Sans" }) {
            const QString family = QString::fromLatin1(wanted);
            if (available.contains(family) && Usable(family)) {
                f.family = family;
                break;
            }
        }
        QFont font = QApplication::font();
        if (!f.family.isEmpty())
            font.setFamily(f.family);
        font.setStyleHint(QFont::SansSerif);
        font.setPixelSize(kNormalFont);
        const qreal figures = QFontMetricsF(font).horizontalAdvance(QStringLiteral("0123456789"));
        if (figures > 10 * kFigureWidth)
            f.stretch = static_cast<int>(100 * 10 * kFigureWidth / figures);
        return f;
    }();
    return face;
}

// Background left between two outputs on a row, so that they read as two
// numbers and not one.
constexpr int kOutputGap = 4;
// Kept free between the last output of a row and the form's right edge.
constexpr int kOutputMargin = 8;

// An output label, always as wide as its text: a number is never cut, since
// its visible part would read as another number. The outputs of a row move
// right, away from their drawn places, as far as the texts before them need;
// an empty one keeps its drawn size, an olive mark where a value will be.
class OutputLabel final : public QLabel {
public:
    using QLabel::QLabel;

    QRect drawn; // the place and size of the drawing
    OutputLabel* next = nullptr; // the following output of its row

protected:
    void mousePressEvent(QMouseEvent* event) override
    {
        if (event->button() == Qt::LeftButton && parentWidget() != nullptr) {
            for (OutputLabel* other :
                parentWidget()->findChildren<OutputLabel*>(Qt::FindDirectChildrenOnly)) {
                if (other != this && other->hasSelectedText())
                    other->setSelection(0, 0);
            }
        }
        QLabel::mousePressEvent(event);
    }

    // The word a double click would select ends at the decimal comma.
    void mouseDoubleClickEvent(QMouseEvent* event) override
    {
        if (event->button() != Qt::LeftButton) {
            QLabel::mouseDoubleClickEvent(event);
            return;
        }
        setSelection(0, static_cast<int>(text().size()));
        event->accept();
    }
};

// Each output of the row from `first` on stands at its drawn place, or just
// after the text before it where that is wider; the form grows when the last
// would pass its right edge.
void FlowRow(OutputLabel* first)
{
    for (OutputLabel* output = first; output != nullptr && output->next != nullptr; output = output->next) {
        OutputLabel* next = output->next;
        next->move(std::max(next->drawn.x(), output->x() + output->width() + kOutputGap), next->y());
    }
    OutputLabel* last = first;
    while (last != nullptr && last->next != nullptr)
        last = last->next;
    if (QWidget* form = last != nullptr ? last->parentWidget() : nullptr) {
        const int needed = last->x() + last->width() + kOutputMargin;
        if (needed > form->width() && form->minimumWidth() == form->maximumWidth())
            form->setFixedWidth(needed);
        else if (needed > form->width())
            form->resize(needed, form->height());
    }
}

// Refuses a change that leaves the text over the limit and no shorter than
// before. A text the program writes is always taken whole.
class TypingLimit final : public QValidator {
public:
    TypingLimit(QLineEdit* edit, int count)
        : QValidator(edit)
        , count_(count)
        , length_(edit->text().size())
    {
        // Every change that is kept, typed or written, passes here.
        connect(edit, &QLineEdit::textChanged, this, [this](const QString& text) { length_ = text.size(); });
    }

    // A decimal mark passes, so that the form can see decimal degrees
    // typed into a box of whole degrees instead of losing the fraction.
    State validate(QString& input, int&) const override
    {
        return writing_ || input.size() <= count_ || input.size() < length_
                || input.contains(QLatin1Char(',')) || input.contains(QLatin1Char('.'))
            ? Acceptable
            : Invalid;
    }

    // The edit must take a refused text as valid, or it would stop refusing
    // the typing that follows.
    void Write(QLineEdit* edit, const QString& text)
    {
        writing_ = true;
        edit->setText(text);
        writing_ = false;
    }

private:
    int count_;
    qsizetype length_;
    bool writing_ = false;
};

} // namespace

QFont FormFont(int pixelHeight)
{
    QFont font = QApplication::font();
    const Face& face = FormFace();
    if (!face.family.isEmpty())
        font.setFamily(face.family);
    font.setStyleHint(QFont::SansSerif);
    if (face.stretch != 100)
        font.setStretch(face.stretch);
    font.setPixelSize(pixelHeight);
    return font;
}

void SetOuterSizeCentred(QWidget* window, int outerWidth, int outerHeight)
{
    window->setFont(FormFont(kNormalFont));
    window->resize(outerWidth - kFrameWidth, outerHeight - kFrameHeight);
    if (const QScreen* screen = window->screen()) {
        const QRect area = screen->availableGeometry();
        window->move(
            area.x() + (area.width() - outerWidth) / 2, area.y() + (area.height() - outerHeight) / 2);
    }
}

void KeepOnScreen(QWidget* window)
{
    const QScreen* screen = window->screen();
    if (screen == nullptr)
        return;
    const QRect area = screen->availableGeometry();
    const QSize outer = window->size() + QSize(kFrameWidth, kFrameHeight);
    const int x
        = std::clamp(window->x(), area.left(), std::max(area.left(), area.right() + 1 - outer.width()));
    const int y
        = std::clamp(window->y(), area.top(), std::max(area.top(), area.bottom() + 1 - outer.height()));
    window->move(x, y);
}

void KeepDrawnSize(QWidget* form)
{
    form->setFixedSize(form->size());
}

QLabel* AddLabel(QWidget* parent, const char* name, const QString& text, QRect rect, int pixelHeight,
    Qt::Alignment alignment)
{
    auto* label = new QLabel(text, parent);
    label->setObjectName(QLatin1String(name));
    label->setFont(FormFont(pixelHeight));
    label->setAlignment(alignment | Qt::AlignTop);
    const int needed = label->sizeHint().width();
    if (needed > rect.width()) {
        if (alignment & Qt::AlignRight)
            rect.setLeft(rect.right() + 1 - needed);
        else
            rect.setWidth(needed);
    }
    label->setGeometry(rect);
    return label;
}

QLabel* AddOutputLabel(QWidget* parent, const char* name, QRect rect, int pixelHeight)
{
    auto* label = new OutputLabel(parent);
    label->setObjectName(QLatin1String(name));
    label->setFont(FormFont(pixelHeight));
    label->setAlignment(Qt::AlignCenter);
    label->setTextFormat(Qt::PlainText);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    QPalette palette = label->palette();
    palette.setColor(QPalette::Window, QColor(0x80, 0x80, 0x00)); // clOlive
    label->setPalette(palette);
    label->setAutoFillBackground(true);
    label->setGeometry(rect);
    label->drawn = rect;
    return label;
}

void ShowOutput(QLabel* label, const std::string& text)
{
    label->setText(QString::fromStdString(text));
    auto* output = dynamic_cast<OutputLabel*>(label);
    if (text.empty() && output != nullptr)
        label->resize(output->drawn.size());
    else
        label->resize(label->sizeHint());
    if (output != nullptr)
        FlowRow(output);
}

void KeepOutputsApart(std::initializer_list<QLabel*> row)
{
    for (auto it = row.begin(); it != row.end() && std::next(it) != row.end(); ++it) {
        auto* output = dynamic_cast<OutputLabel*>(*it);
        if (output != nullptr)
            output->next = dynamic_cast<OutputLabel*>(*std::next(it));
    }
}

QLineEdit* AddEdit(QWidget* parent, const char* name, QRect rect)
{
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(QLatin1String(name));
    edit->setGeometry(rect);
    return edit;
}

QPushButton* AddButton(QWidget* parent, const char* name, const QString& caption, QRect rect)
{
    auto* button = new QPushButton(caption, parent);
    button->setObjectName(QLatin1String(name));
    button->setGeometry(rect);
    return button;
}

QRadioButton* AddRadioButton(QWidget* parent, const char* name, QRect rect)
{
    auto* button = new QRadioButton(parent);
    button->setObjectName(QLatin1String(name));
    button->setGeometry(rect);
    return button;
}

QColor WindowColour()
{
    return QColor(Qt::white);
}

QColor ScrollBarColour()
{
    return QApplication::palette().color(QPalette::Active, QPalette::Button);
}

void SetEditColour(QLineEdit* edit, const QColor& colour)
{
    QPalette palette = edit->palette();
    for (QPalette::ColorGroup group : { QPalette::Active, QPalette::Inactive, QPalette::Disabled })
        palette.setColor(group, QPalette::Base, colour);
    edit->setPalette(palette);
}

void LimitTyping(QLineEdit* edit, int count)
{
    edit->setValidator(new TypingLimit(edit, count));
}

std::string Text(const QLineEdit* edit)
{
    return edit->text().toStdString();
}

void SetText(QLineEdit* edit, const std::string& text)
{
    if (auto* limit = edit->findChild<TypingLimit*>(QString(), Qt::FindDirectChildrenOnly))
        limit->Write(edit, QString::fromStdString(text));
    else
        edit->setText(QString::fromStdString(text));
    // setText leaves the cursor, and so the view, at the end.
    edit->setCursorPosition(0);
}

} // namespace prevod
