#pragma once
// The S-JTSK to WGS84 point dialog: one point typed as X, Y and height, its
// WGS84 latitude and longitude in degrees, minutes and seconds, and the
// intermediate values of the transformation.

#include "gui/intermediate_panel.h"

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;
class QResizeEvent;
class QStatusBar;

namespace prevod {

class GuiMessages;

class TJtsk_wgs_Form : public QDialog {
    Q_OBJECT
public:
    explicit TJtsk_wgs_Form(GuiMessages& messages, QWidget* parent = nullptr);

    void Button1Click();
    void vzorClick();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void ShowResults();
    void ShowWgsMinutesAndSeconds();

    GuiMessages& messages_;

    QPushButton* vzor;
    QLineEdit* EditX;
    QLineEdit* EditY;
    QLineEdit* EHq;
    QLabel* dytab;
    QLabel* dxtab;
    QLabel* dyJung;
    QLabel* dxJung;
    IntermediatePanel intermediate_;
    QPushButton* Button1;
    QLineEdit* Lfis;
    QLineEdit* Lfim;
    QLineEdit* Lfiv;
    QLineEdit* Lls;
    QLineEdit* Llm;
    QLineEdit* Llv;
    QLineEdit* L_h;
    QStatusBar* StatusBar1;
};

} // namespace prevod
