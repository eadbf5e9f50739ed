#pragma once
// The program's windows, created in start-up order and alive for the whole
// run: the main window first (it creates the two attribute tables), then the
// dialogs, hidden until the main window shows one modally.

#include "app/mainform.h"
#include "dialogs/jtsk_wgs.h"
#include "dialogs/wgs_jtsk.h"

namespace prevod {

class Messages;

struct ProgramWindows {
    explicit ProgramWindows(Messages& messages)
        : Wgs_jtsk_Form(messages, &MainForm)
        , Jtsk_wgs_Form(messages, &MainForm)
    {
        MainForm.SetDialogs(&Wgs_jtsk_Form, &Jtsk_wgs_Form);
    }

    // Members are created in this order and destroyed in the reverse one.
    TMainForm MainForm;
    TWgs_jtsk_Form Wgs_jtsk_Form;
    TJtsk_wgs_Form Jtsk_wgs_Form;
    // The bulk conversion dialog FormCSV_SHP comes here, third.
};

} // namespace prevod
