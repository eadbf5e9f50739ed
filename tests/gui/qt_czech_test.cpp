// Qt's own texts, such as those of the file dialog, are Czech like the rest of
// the program whenever Qt's Czech translation is installed, whatever language
// the system is set to; without it they stay English and nothing complains.

#include "gui_test_support.h"

#include <QDialogButtonBox>
#include <QFile>
#include <QFileDialog>
#include <QLibraryInfo>
#include <QPushButton>
#include <QTranslator>

using namespace prevod;
using namespace prevod::testing;

namespace {

QString TranslationsFolder()
{
    return QLibraryInfo::path(QLibraryInfo::TranslationsPath);
}

bool CzechInstalled()
{
    return QFile::exists(TranslationsFolder() + "/qtbase_cs.qm");
}

// What Qt's Czech catalogue says for a text, read on its own; the text itself
// where the catalogue is missing.
QString Czech(const char* context, const char* text)
{
    QTranslator czech;
    if (!czech.load(QStringLiteral("qtbase_cs"), TranslationsFolder()))
        return QString::fromLatin1(text);
    const QString translated = czech.translate(context, text);
    return translated.isEmpty() ? QString::fromLatin1(text) : translated;
}

} // namespace

class QtCzechTest : public QObject {
    Q_OBJECT

private slots:
    void init() { Recorded().Clear(); }

    // The file dialog spoke English: its captions and buttons follow the
    // catalogue, also under an English system language.
    void fileDialogSpokeEnglish()
    {
        QFileDialog dialog;
        dialog.setOption(QFileDialog::DontUseNativeDialog);
        dialog.setAcceptMode(QFileDialog::AcceptOpen);
        const QDialogButtonBox* buttons = Find<QDialogButtonBox>(&dialog, "buttonBox");
        struct Shown {
            const char* context;
            const char* english;
            QString text;
        };
        const Shown shown[] = {
            { "QFileDialog", "Open", QCoreApplication::translate("QFileDialog", "Open") },
            { "QFileDialog", "Look in:", Find<QLabel>(&dialog, "lookInLabel")->text() },
            { "QFileDialog", "&Open", buttons->button(QDialogButtonBox::Open)->text() },
            { "QPlatformTheme", "Cancel", buttons->button(QDialogButtonBox::Cancel)->text() },
        };
        for (const Shown& s : shown) {
            QCOMPARE(s.text, Czech(s.context, s.english));
            if (CzechInstalled())
                QVERIFY2(s.text != QLatin1String(s.english), s.english);
        }
        QVERIFY(Recorded().shown.empty());
    }
};

// The system says English; the program's Qt texts are Czech all the same.
int main(int argc, char** argv)
{
    qputenv("LANG", "en_US.UTF-8");
    qputenv("LC_ALL", "en_US.UTF-8");
    qputenv("LANGUAGE", "en");
    prevod::testing::OwnSettingsFolder settings;
    prevod::Application application(argc, argv, prevod::testing::Recorded());
    QtCzechTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "qt_czech_test.moc"
