#pragma once
// The application object. It is the one place where an error that ends an
// action is shown; the handlers themselves catch nothing.

#include "core/base/errors.h"

#include <QApplication>
#include <QTranslator>

#include <exception>
#include <string>

namespace prevod {

class GuiMessages;

// An error whose text already says in Czech what it is about, the system's
// English text (if any) after it; the handler shows it as it is.
class ToldError : public Error {
public:
    using Error::Error;
};

class Application : public QApplication {
    Q_OBJECT
public:
    // argc must outlive the application (QApplication keeps a reference).
    Application(int& argc, char** argv, GuiMessages& messages);

    // Shows the error being handled: its message (CzechErrorText) with a full stop appended,
    // in the error box. The windows speak Czech: the English texts of the
    // system (a text that is no number, a floating-point failure, a file
    // that cannot be opened, a GPX fault) keep their exact words behind a
    // Czech sentence that says what they are about. Called only from inside
    // a catch.
    void ReportCurrentError() noexcept;

private:
    GuiMessages& messages_;
    QTranslator qtTexts_; // Qt's own texts in Czech, where installed
};

// An error's text as the Czech windows show it: the system's English texts
// (a text that is no number, a floating-point failure, a file that cannot be
// opened, a GPX fault) keep their exact words behind a Czech sentence that
// says what they are about; the program's own Czech texts stay as they are.
std::string CzechErrorText(const std::exception& error);

// The reason a conversion gives for a line it could not convert, as the
// Czech windows list it: the program's own Czech reasons as they are, the
// system's English ones (plain ASCII: "Floating point overflow") behind
// "bod nelze převést".
std::string CzechReason(const std::string& reason);

// The slot for a form's handler. An error that leaves the handler ends that
// action and is reported here, before it could unwind through the toolkit's
// signal delivery, which is built without exception support.
template <typename Handler> auto Action(Handler handler)
{
    return [handler] {
        try {
            handler();
        } catch (...) {
            static_cast<Application*>(QApplication::instance())->ReportCurrentError();
        }
    };
}

template <typename Form> auto Action(Form* form, void (Form::*handler)())
{
    return Action([form, handler] { (form->*handler)(); });
}

} // namespace prevod
