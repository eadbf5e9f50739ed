#pragma once
// What every GUI test program shares: the real application object with its
// error handler, a message seam that records instead of showing, and ways to
// reach and drive controls by their names.

#include "gui/application.h"
#include "gui/message_boxes.h"

#include <QAbstractButton>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

#include <vector>

namespace prevod::testing {

struct Shown {
    bool error; // the error box, else the plain message window
    QString text;
    bool busyCursor = false; // the hourglass was still up when it was shown
};

class RecordingMessages final : public GuiMessages {
public:
    void ShowMessage(const std::string& text) override
    {
        shown.push_back(
            { false, QString::fromStdString(text), QGuiApplication::overrideCursor() != nullptr });
    }
    void ShowError(const std::string& text) override
    {
        shown.push_back({ true, QString::fromStdString(text), QGuiApplication::overrideCursor() != nullptr });
    }
    // A question is recorded apart from the messages, and answered with
    // `answer`.
    bool Ask(const std::string& text) override
    {
        asked << QString::fromStdString(text);
        return answer;
    }
    QStringList Errors() const { return Texts(true); }
    QStringList Plain() const { return Texts(false); }
    void Clear()
    {
        shown.clear();
        asked.clear();
        answer = true;
    }

    std::vector<Shown> shown;
    QStringList asked;
    bool answer = true;

private:
    QStringList Texts(bool error) const
    {
        QStringList texts;
        for (const Shown& s : shown) {
            if (s.error == error)
                texts << s.text;
        }
        return texts;
    }
};

inline RecordingMessages& Recorded()
{
    static RecordingMessages messages;
    return messages;
}

template <typename T> T* Find(const QWidget* root, const char* name)
{
    T* child = root->findChild<T*>(QLatin1String(name));
    if (child == nullptr)
        qFatal("no control %s in %s", name, qPrintable(root->objectName()));
    return child;
}

// Replaces an edit's text the way a user does: select all, then type.
inline void Type(const QWidget* root, const char* name, const QString& text)
{
    QLineEdit* edit = Find<QLineEdit>(root, name);
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_Backspace);
    QTest::keyClicks(edit, text);
}

inline void Click(const QWidget* root, const char* name)
{
    QTest::mouseClick(Find<QAbstractButton>(root, name), Qt::LeftButton);
}

inline QString EditText(const QWidget* root, const char* name)
{
    return Find<QLineEdit>(root, name)->text();
}
inline QString LabelText(const QWidget* root, const char* name)
{
    return Find<QLabel>(root, name)->text();
}

inline QString Q(const std::string& text)
{
    return QString::fromStdString(text);
}

// The user's settings (the chosen transformation method) go to a folder of
// the test program's own, empty at its start and removed at its end, so that
// a test never reads or changes the real ones, nor those of a test program
// running beside it. Call before the application object exists.
class OwnSettingsFolder {
public:
    OwnSettingsFolder()
    {
        if (!folder_.isValid())
            qFatal("no temporary folder for the settings");
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(folder_.path()));
        // Where XDG_CONFIG_HOME means nothing (Windows), the INI files'
        // folder is told to Qt itself.
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, folder_.path());
    }
    QString Path() const { return folder_.path(); }

private:
    QTemporaryDir folder_;
};

// The fonts of the offscreen platform where it reads them from a folder
// (Windows), unless QT_QPA_FONTDIR already names one. Call before the
// application object exists.
inline void UseTestFonts()
{
    constexpr const char* folder = PREVOD_TEST_FONT_DIR;
    if (folder[0] != '\0' && qEnvironmentVariableIsEmpty("QT_QPA_FONTDIR"))
        qputenv("QT_QPA_FONTDIR", folder);
}

} // namespace prevod::testing

// A test program runs under the program's own application object, so an
// error thrown by a click reaches the same handler as in the program.
#define PREVOD_GUI_TEST_MAIN(TestClass)                                                                      \
    int main(int argc, char** argv)                                                                          \
    {                                                                                                        \
        prevod::testing::OwnSettingsFolder settings;                                                         \
        prevod::testing::UseTestFonts();                                                                     \
        prevod::Application application(argc, argv, prevod::testing::Recorded());                            \
        TestClass test;                                                                                      \
        return QTest::qExec(&test, argc, argv);                                                              \
    }
