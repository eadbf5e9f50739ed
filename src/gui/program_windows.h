#pragma once
// The program's windows, created in start-up order and alive for the whole
// run: the main window first (it creates the two attribute tables), then the
// dialogs, hidden until the main window shows one modally.

#include "gui/csv_form.h"
#include "gui/jtsk_wgs.h"
#include "gui/list_form.h"
#include "gui/mainform.h"
#include "gui/wgs_jtsk.h"

namespace prevod {

class GuiMessages;

struct ProgramWindows {
    // The file-open dialog of the conversion dialog is the real one unless a
    // test passes its own.
    explicit ProgramWindows(
        GuiMessages& messages, FileChooser& files = RealFileDialog(), SaveChooser& saves = RealSaveDialog())
        : MainForm(messages)
        , Wgs_jtsk_Form(messages, &MainForm)
        , Jtsk_wgs_Form(messages, &MainForm)
        , FormCSV_SHP(messages, files, *MainForm.DbfWgs, *MainForm.DbfJtsk, &MainForm)
        , List_Form(messages, files, saves, &MainForm)
    {
        MainForm.SetDialogs(&Wgs_jtsk_Form, &Jtsk_wgs_Form, &FormCSV_SHP);
        MainForm.SetListDialog(&List_Form);
        List_Form.UseMethodChoice(MainForm.Method);
        // The check box on the main window chooses the method for all three.
        Wgs_jtsk_Form.UseMethodChoice(MainForm.Method);
        Jtsk_wgs_Form.UseMethodChoice(MainForm.Method);
        FormCSV_SHP.UseMethodChoice(MainForm.Method);
    }

    static SaveChooser& RealSaveDialog()
    {
        static FileSaveDialog dialog;
        return dialog;
    }

    static FileChooser& RealFileDialog()
    {
        static FileOpenDialog dialog;
        return dialog;
    }

    // Members are created in this order and destroyed in the reverse one.
    TMainForm MainForm;
    TWgs_jtsk_Form Wgs_jtsk_Form;
    TJtsk_wgs_Form Jtsk_wgs_Form;
    TFormCSV_SHP FormCSV_SHP;
    TListForm List_Form;
};

} // namespace prevod
