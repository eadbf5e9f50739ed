#pragma once
// The WGS84 to S-JTSK point dialog: one point typed in degrees, minutes and
// seconds or in decimal degrees, its S-JTSK coordinates and the intermediate
// values of the transformation.

#include "core/geo/transform.h"
#include "gui/intermediate_panel.h"

#include <QDialog>

class QLineEdit;
class QPushButton;
class QRadioButton;

namespace prevod {

class GuiMessages;

class TWgs_jtsk_Form : public QDialog, private AreaRefusal {
    Q_OBJECT
public:
    explicit TWgs_jtsk_Form(GuiMessages& messages, QWidget* parent = nullptr);

    void RadioButton1Click();
    void RadioButton2Click();
    void Button1Click();

private:
    // The transformation refuses a point outside the country through this.
    void Refuse(const std::string& message) override;

    void ReadDegreesRow();
    void ReadDecimalRow();
    void ShowResults();

    GuiMessages& messages_;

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
    QLineEdit* Edit_x;
    QLineEdit* Edit_y;
    QLineEdit* Edit_h;
};

} // namespace prevod
