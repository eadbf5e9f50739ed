#pragma once
// The S-JTSK to WGS84 point dialog: one point typed as X, Y and height, its
// WGS84 latitude and longitude in degrees, minutes and seconds, and the
// intermediate values of the transformation.

#include "gui/intermediate_panel.h"
#include "gui/method_choice.h"

#include <QDialog>

class QLabel;

namespace prevod {
class MapView;
}
class QLineEdit;
class QPushButton;
class QResizeEvent;
class QShowEvent;
class QStatusBar;

namespace prevod {

class GuiMessages;

class TJtsk_wgs_Form : public QDialog {
    Q_OBJECT
public:
    explicit TJtsk_wgs_Form(GuiMessages& messages, QWidget* parent = nullptr);

    void Button1Click();
    void vzorClick();
    // The point on the clipboard into X, Y and the height; the result as one
    // line "B L h" onto it.
    void PasteClick();
    void CopyClick();

    // The main window's choice of method; without one the dialog runs the
    // program's own.
    void UseMethodChoice(const MethodChoice& choice) { methods_ = &choice; }

protected:
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    bool InProgramConvention(double x, double y);
    void ClearOutputs();
    void ShowResults();
    void ShowWgsMinutesAndSeconds();
    void ShowCorrectionCaptions(bool gku);
    void AdoptMethod();

    GuiMessages& messages_;
    const MethodChoice* methods_ = nullptr;
    // The method whose numbers the dialog shows, named in its caption.
    TransformMethod method_ = TransformMethod::Own;

    MapView* Lokator; // where the point lies, beside the results
    QPushButton* vzor;
    QLabel* LabelHq;
    QLineEdit* EditX;
    QLineEdit* EditY;
    QLineEdit* EHq;
    QLabel* Label5; // the caption of dytab, dxtab
    QLabel* Label4; // the caption of dyJung, dxJung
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
    QPushButton* PasteButton;
    QPushButton* CopyButton;
};

} // namespace prevod
