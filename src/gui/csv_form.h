#pragma once
// The bulk conversion dialog: the direction, the source file picked with a
// file dialog, the output folder and name it proposes, and in the shapefile
// direction the table field that holds the point names. Start runs the
// conversion of the core on a worker thread, with a progress bar and Cancel.

#include "core/convert/bulk_conversion.h"
#include "gui/list_form.h"
#include "gui/method_choice.h"

#include <QDialog>
#include <QString>

#include <atomic>
#include <cstdint>
#include <string>
#include <thread>
#include <vector>

class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QShowEvent;

namespace prevod {

class ConversionMapWindow;
class GuiMessages;
class cdbf;

// The file-open dialog, behind a seam that tests answer in advance.
class FileChooser {
public:
    virtual ~FileChooser() = default;
    // The chosen path, or an empty text when the user cancels. The filter is
    // in the toolkit's form, "Soubory CSV (*.csv)".
    virtual QString ChooseFile(QWidget* parent, const QString& filter) = 0;
};

// The real file-open dialog. It accepts a typed name of a file that does
// not exist; Start reports it then.
class FileOpenDialog final : public FileChooser {
public:
    QString ChooseFile(QWidget* parent, const QString& filter) override;
};

class TFormCSV_SHP : public QDialog {
    Q_OBJECT
public:
    // The tables are the main window's DbfWgs and DbfJtsk; they outlive the
    // dialog's use.
    TFormCSV_SHP(
        GuiMessages& messages, FileChooser& files, cdbf& DbfWgs, cdbf& DbfJtsk, QWidget* parent = nullptr);
    ~TFormCSV_SHP() override;

    void BOpenClick();
    void RB_csClick();
    void RB_scClick();
    void BStartClick();
    // Ends the running conversion: what it wrote goes, the earlier files stay.
    void CancelClick();

    bool Running() const { return worker_.joinable(); }

    // The filter of OpenDialog1 as the dialog holds it: "Soubory shapefile|*.shp".
    const QString& OpenDialogFilter() const { return openDialogFilter_; }

    // The main window's choice of method, named in the caption; without one
    // the conversions run the program's own.
    void UseMethodChoice(const MethodChoice& choice) { methods_ = &choice; }

    // CSV>>SHP writes shapefiles or one GeoPackage, as CBFormat says; the
    // choice is remembered between runs. SHP>>CSV reads a shapefile, or an
    // S-JTSK point layer of a GeoPackage chosen in CBVrstva.
    void CBFormatChange();
    void CBVrstvaChange();

    // The map of the chosen file's points, and of the result after a run.
    ConversionMapWindow& MapWindow() const { return *mapWindow_; }

protected:
    void showEvent(QShowEvent* event) override;
    void reject() override;

private:
    // What a run on the worker thread came to.
    struct RunOutcome {
        ConversionDirection Direction = ConversionDirection::CsvToShp;
        bool GeoPackage = false;
        QString Named; // "CSV>>SHP", "GPX>>GeoPackage", ...
        ConversionResult Result = ConversionResult::Done;
        bool Cancelled = false;
        std::string Error; // the text of an error that ended it
        std::int64_t Points = -1; // written, or left in the layers by an error
        std::vector<std::string> Messages; // the core's, shown once it ended
        ConversionTexts Texts; // what it converted, for the map of its result
    };

    void Finished(const RunOutcome& outcome);
    void SetRunning(bool running);
    std::string ErrorReport(const RunOutcome& outcome) const;
    void ShowTexts();
    void FitCaption();
    bool WritesGeoPackage() const;
    bool OutputIsGpx() const;
    QString FromName() const;
    QString ToName() const;
    void SetDirectionTexts(
        const QString& open, const QString& folder, const QString& name, const QString& filter);
    void EmptyTexts();
    void ListTableFields();
    void ListGeoPackageLayers();
    void ShowFormatChoice();
    bool SourceIsGeoPackage() const;
    QString Caption() const;
    bool InputIsGpx() const;
    void ShowCaption();
    bool MayReplaceOutputs(ConversionDirection direction, const ConversionTexts& texts);
    bool MayReplaceLayers(const ConversionTexts& texts);

    GuiMessages& messages_;
    FileChooser& files_;
    cdbf& dbfWgs_;
    cdbf& dbfJtsk_;
    QString openDialogFilter_;
    const MethodChoice* methods_ = nullptr;

    QLabel* Lcs;
    QLabel* Label1;
    QRadioButton* RB_cs;
    QRadioButton* RB_sc;
    QLabel* LabelOpen;
    QLineEdit* CestaK;
    QPushButton* BOpen;
    QLabel* LabelCesta;
    QLineEdit* CestaSHP;
    QLabel* Lbody;
    QLineEdit* EnazevB;
    QLabel* LNazev;
    QPushButton* BStart;
    QListWidget* LB;
    QLabel* LStav; // what the last conversion did, once it ran to its end
    QLabel* LFormat; // CSV>>SHP: the output format
    QComboBox* CBFormat; // "Shapefile", "GeoPackage"
    QLabel* LVrstva; // SHP>>CSV from a GeoPackage: its S-JTSK point layers
    QComboBox* CBVrstva;
    QProgressBar* Prubeh; // a run's progress, busy while it runs
    QPushButton* BCancel; // "Zrušit"

    std::thread worker_;
    std::atomic<bool> cancel_ { false };

    // The map beside the dialog (conversion_map.h), shown once a file is chosen.
    FileSaveDialog saveDialog_;
    ConversionMapWindow* mapWindow_;
    void ShowSourceMap();
};

} // namespace prevod
