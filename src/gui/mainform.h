#pragma once
// The main window: it leads to the three dialogs, owns the two attribute
// tables of the bulk conversion and the choice of the transformation method
// that all three dialogs run.

#include "core/formats/class_dbf.h"
#include "gui/method_choice.h"

#include <QWidget>

#include <memory>

class QButtonGroup;
class QCheckBox;
class QCloseEvent;
class QDialog;
class QGroupBox;
class QPushButton;

namespace prevod {

class GuiMessages;

class TMainForm : public QWidget {
    Q_OBJECT
public:
    explicit TMainForm(GuiMessages& messages, QWidget* parent = nullptr);
    ~TMainForm() override;

    // The dialogs are created after the main window, so they are handed to
    // it once they exist. It does not own them.
    void SetDialogs(QDialog* wgsJtsk, QDialog* jtskWgs, QDialog* csvShp = nullptr);
    void SetListDialog(QDialog* list) { List_Form = list; }

    void ButtonPClick();
    void BCShpClick();
    void BVerzeClick();
    void CBOficialniClick();
    void BSeznamClick();

    // The method the dialogs run, as the check box chose it. Declared before
    // the controls: the check box shows it from the start.
    MethodChoice Method;

    // The two attribute tables of the bulk conversion, alive from FormCreate
    // to FormClose and closed between actions. Null once the window closed.
    std::unique_ptr<cdbf> DbfJtsk; // the S-JTSK layer's table, created first
    std::unique_ptr<cdbf> DbfWgs; // the WGS84 layer's table, created second

protected:
    void closeEvent(QCloseEvent* event) override;
    // Enter on a radio button of RGsour chooses it and opens its dialog, as
    // "Pokračuj >>" does.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void FormCreate();
    void FormClose();

    QPushButton* ButtonP;
    QGroupBox* RGsour;
    QButtonGroup* RGsourItems; // item index 0 "WGS->JTSK", 1 "JTSK->WGS"
    QPushButton* BCShp;
    QPushButton* BVerze;
    QCheckBox* CBOficialni;
    QPushButton* BSeznam;

    GuiMessages& messages_;

    QDialog* Wgs_jtsk_Form = nullptr;
    QDialog* Jtsk_wgs_Form = nullptr;
    QDialog* FormCSV_SHP = nullptr;
    QDialog* List_Form = nullptr;
};

} // namespace prevod
