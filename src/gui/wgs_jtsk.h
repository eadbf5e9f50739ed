#pragma once
// The WGS84 to S-JTSK point dialog: one point typed in degrees, minutes and
// seconds or in decimal degrees, its S-JTSK coordinates and the intermediate
// values of the transformation.

#include "core/geo/transform.h"
#include "gui/intermediate_panel.h"
#include "gui/method_choice.h"

#include <QDialog>

class QLabel;

namespace prevod {
class MapView;
}
class QLineEdit;
class QPushButton;
class QRadioButton;
class QShowEvent;

namespace prevod {

class GuiMessages;

class TWgs_jtsk_Form : public QDialog, private AreaRefusal {
    Q_OBJECT
public:
    explicit TWgs_jtsk_Form(GuiMessages& messages, QWidget* parent = nullptr);

    void RadioButton1Click();
    void RadioButton2Click();
    void Button1Click();
    // The point on the clipboard into the input fields; the result as one
    // line "X Y H" onto it.
    void PasteClick();
    void CopyClick();

    // The main window's choice of method; without one the dialog runs the
    // program's own.
    void UseMethodChoice(const MethodChoice& choice) { methods_ = &choice; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    // The transformation refuses a point outside the country through this.
    void Refuse(const std::string& message) override;

    // Each false when the Start ends there, the user told why.
    bool ReadDegreesRow();
    bool ReadDecimalRow();
    bool Filled(const QLineEdit* edit, const char* what);
    void CarryDecimalDegrees(QLineEdit* degrees, QLineEdit* decimal, QLineEdit* otherDegrees,
        QLineEdit* otherMinutes, QLineEdit* otherSeconds, QLineEdit* otherDecimal);
    void ShowResults();
    void ClearOutputs();
    void AdoptMethod();

    bool completed_ = false; // the Start running now got to its results
    bool refused_ = false; // the transformation refused the point

    GuiMessages& messages_;
    const MethodChoice* methods_ = nullptr;
    MapView* Lokator; // where the point lies, beside the results
    // The method whose numbers the dialog shows, named in its caption.
    TransformMethod method_ = TransformMethod::Own;

    QRadioButton* RadioButton1;
    QRadioButton* RadioButton2;
    QLineEdit* fis;
    QLineEdit* fimm;
    QLineEdit* fiv;
    QLineEdit* Ls;
    QLineEdit* Lmm;
    QLineEdit* Lv;
    QLineEdit* fi;
    QLineEdit* lambda;
    QLineEdit* EHq;
    IntermediatePanel intermediate_;
    QPushButton* Button1;
    QLabel* Label7;
    QLineEdit* Edit_x;
    QLineEdit* Edit_y;
    QLineEdit* Edit_h;
    QPushButton* PasteButton;
    QPushButton* CopyButton;
};

} // namespace prevod
