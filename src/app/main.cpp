// Start-up of the windowed program: the application object, the main window,
// the dialogs, then the message loop until the main window is closed.

#include "core/base/file_io.h"
#include "core/base/numtext.h"
#include "gui/application.h"
#include "gui/message_boxes.h"
#include "gui/program_windows.h"

int main(int argc, char** argv)
{
    prevod::GuardProcessFiles();
    prevod::QtMessageBoxes messages;
    prevod::Application application(argc, argv, messages);
    prevod::InitDecimalSeparatorFromLocale();

    prevod::ProgramWindows windows(messages);
    windows.MainForm.show();
    return application.exec();
}
