#pragma once
// The point-list dialog: a surveyor's or a receiver's list of points picked
// with "...", its first lines shown as the detection splits them with each
// column's role (any part of the layout can be changed, and the table
// follows at once), the output form and path, and Start, which converts on
// a worker thread with a progress bar and Cancel. Unlike the forms drawn at
// fixed positions, this one is laid out: its table grows with the window.

#include "core/convert/list_conversion.h"
#include "core/convert/report.h"
#include "gui/method_choice.h"

#include <QDialog>
#include <QString>

#include <atomic>
#include <memory>
#include <optional>
#include <thread>
#include <vector>

class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QProgressBar;
class QPushButton;
class QShowEvent;
class QTableWidget;

namespace prevod {
class MapView;
}

namespace prevod {

class FileChooser;
class GuiMessages;

// The file-save dialog, behind a seam that tests answer in advance.
class SaveChooser {
public:
    virtual ~SaveChooser() = default;
    // The chosen path, or an empty text when the user cancels.
    virtual QString ChooseSaveFile(QWidget* parent, const QString& filter, const QString& proposed) = 0;
};

class FileSaveDialog final : public SaveChooser {
public:
    QString ChooseSaveFile(QWidget* parent, const QString& filter, const QString& proposed) override;
};

class TListForm : public QDialog {
    Q_OBJECT
public:
    TListForm(GuiMessages& messages, FileChooser& files, SaveChooser& saves, QWidget* parent = nullptr);
    ~TListForm() override;

    void OpenClick();
    void SaveClick();
    void StartClick();
    void CancelClick();
    // Writes the last run's report where the user chooses.
    void ProtokolClick();

    // The main window's choice of method, named in the caption.
    void UseMethodChoice(const MethodChoice& choice) { methods_ = &choice; }

    bool Running() const { return worker_.joinable(); }

    // The filter of the file-open dialog.
    static QString InputFilter();

protected:
    void showEvent(QShowEvent* event) override;
    void reject() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Inspect();
    void ShowInspection();
    void ShowTable();
    void RoleChanged();
    void SystemChanged();
    void FormChanged();
    void ProposeOutput();
    void UpdateStart();
    void Finished(
        const ListResult& result, const std::string& error, std::shared_ptr<TransformReport> report);
    void ClearOutputs();
    void NewInput();
    bool MayReplaceOutput(const std::string& output);
    // The map of the list's points as the layout reads them, before Start.
    void ShowPreviewMap();
    // A point clicked on the map: its line chosen in the preview.
    void SelectLine(quint64 line);
    ListLayoutOverrides Overrides() const;
    std::optional<ListOutputForm> ChosenForm() const;
    ListInputKind ShownKind() const;

    GuiMessages& messages_;
    FileChooser& files_;
    SaveChooser& saves_;
    const MethodChoice* methods_ = nullptr;

    QLineEdit* Vstup;
    QPushButton* BOpen;
    QComboBox* Oddelovac;
    QComboBox* DesetinnaZnacka;
    QComboBox* Hlavicka;
    QComboBox* Soustava;
    QLabel* Rozpoznani; // what the detection could not tell
    QTableWidget* Nahled;
    QComboBox* Forma;
    QLineEdit* Vystup;
    QPushButton* BSave;
    QPushButton* BStart;
    QPushButton* BCancel;
    QProgressBar* Prubeh;
    QLabel* Vysledek;
    QListWidget* Chyby;
    MapView* Mapa;
    QPushButton* BProtokol;

    std::optional<ListInspection> inspection_;
    // The roles the user chose in the table, kept over later inspections.
    std::optional<std::vector<ListColumn>> columns_;
    // The cells of the table's columns: which layout column each starts.
    std::vector<int> columnOfCell_;
    // Whether the preview's lines come split into cells by a layout the
    // reader told; else the table splits them at the chosen separator.
    bool previewSplit_ = false;
    bool outputEdited_ = false;
    QString inspected_; // the input the shown layout was read from
    bool filling_ = false; // the controls are being filled, not changed by the user

    // The last run's report, for "Protokol…".
    std::shared_ptr<TransformReport> report_;

    std::thread worker_;
    std::atomic<bool> cancel_ { false };
};

} // namespace prevod
