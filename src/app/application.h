#pragma once
// The application object. It is the one place where an error that ends an
// action is caught and shown; the handlers themselves catch nothing.

#include <QApplication>

namespace prevod {

class Messages;

class Application : public QApplication {
    Q_OBJECT
public:
    // argc must outlive the application (QApplication keeps a reference).
    Application(int& argc, char** argv, Messages& messages);

    // Delivers the event; an error thrown by its handler ends that action and
    // is shown with a full stop appended, and the program goes on.
    bool notify(QObject* receiver, QEvent* event) override;

private:
    void ShowError(const char* message);

    Messages& messages_;
};

} // namespace prevod
