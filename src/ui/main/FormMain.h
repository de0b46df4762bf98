#pragma once

#include "core/plot/AxisStep.h"
#include "core/plot/PlotView.h"

#include "ui/platform/Window.h"

#include <QMainWindow>

class FileDialogHook;
class ImageControl;
class QFileDialog;
class QAction;
class QCheckBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QRadioButton;
class QToolButton;
class Workspace;

// The main window: the graph, the axis limit boxes, the display switches, the
// commands and the menu. Controls carry their names as object names.
class TFormMain : public QMainWindow {
  Q_OBJECT

 public:
  explicit TFormMain(Workspace& workspace);
  ~TFormMain() override;

  ImageControl* ImageGraph;
  QLabel* LabelFreq;
  QLabel* LabelLebel;
  QLabel* LabelDelay;
  QLabel* LabelFrequ;
  QLabel* LabelUpper;
  QLabel* LabelLower;
  QLabel* Label1;
  QLabel* Label2;
  QLineEdit* EditMaxL;
  QLineEdit* EditMinL;
  QLineEdit* EditMaxD;
  QLineEdit* EditMinD;
  QLineEdit* EditEf;
  QLineEdit* EditSf;
  QCheckBox* CheckBoxLevel;
  QCheckBox* CheckBoxLog;
  QCheckBox* CheckBoxRev;
  QRadioButton* RadioButtonTotal;
  QRadioButton* RadioButtonInt;
  QRadioButton* RadioButtonIndiv;
  QPushButton* ButtonLoad;
  QPushButton* ButtonSave;
  QPushButton* ButtonDraw;
  QPushButton* ButtonExit;
  QToolButton* BitBtnL1;
  QToolButton* BitBtnL2;
  QToolButton* BitBtnL3;
  QToolButton* BitBtnL4;
  QToolButton* BitBtnF1;
  QToolButton* BitBtnF2;
  QToolButton* BitBtnF3;
  QToolButton* BitBtnF4;
  QMenu* File1;
  QMenu* PrintP1;
  QMenu* View1;
  QAction* Load1;
  QAction* Save1;
  QAction* Edit1;
  QAction* Exit1;
  QAction* Print1;
  QAction* Copy1;
  QAction* SaveImage1;
  // 表示 → 仕様マスク: the header's forbidden regions on the level view.
  QAction* MenuMask;
  QAction* MenuCheck;
  // 表示 → 解析ウィンドウ: the resizable graph beside this window.
  QAction* MenuAnalysis;
  // Made by BuildDialogs on first use; null until then.
  QFileDialog* OpenDialog1 = nullptr;
  QFileDialog* SaveDialog1 = nullptr;
  QFileDialog* ImageDialog1 = nullptr;
  // Keep the file dialogs centred over the window while they open.
  FileDialogHook* FOpenDialog1Hook = nullptr;
  FileDialogHook* FSaveDialog1Hook = nullptr;
  FileDialogHook* FImageDialog1Hook = nullptr;

  // The folders the two file dialogs start in. Only the open dialog's folder
  // is kept in the options file.
  QString OpenDialogFolder;
  QString SaveDialogFolder;
  // The folder the graph's image dialog starts in; not kept between runs.
  QString ImageDialogFolder;
  // The file name the save dialog offers again.
  QString SaveDialogFileName;

  // Life cycle.
  void FormCreate();
  void FormActivate();
  void FormClose();
  // Before the window closes: a filter that differs from the one last loaded
  // or saved is saved, discarded or kept open as the user answers. Returns
  // whether the window may close.
  bool FormCloseQuery();
  // What a change of the workspace asks of the window: a redraw, fitted
  // axes, limits put back or a new title.
  void WorkspaceChanged(unsigned changes);

  // Commands.
  void Load1Click();
  void ButtonLoadClick();
  void Save1Click();
  // Saves the filter under a name chosen in the save dialog; false when the
  // user cancelled or the file could not be written.
  bool SaveFilterAs();
  void ButtonSaveClick();
  void Edit1Click();
  void Exit1Click();
  void ButtonExitClick();
  void Print1Click();
  void Copy1Click();
  // Writes the graph as shown into a PNG, SVG or PDF file chosen in a save
  // dialog.
  void SaveImage1Click();
  // Shows how the filter meets its header's requirements and each stage's
  // output peak over the frequency range shown, in a message box.
  void MenuCheckClick();
  void ButtonDrawClick();
  void CheckBoxLevelClick();
  void CheckBoxLogClick();
  void BitBtnL1Click(QObject* sender);
  void BitBtnF1Click(QObject* sender);
  // The step of an axis button, before the reverse-direction switch.
  static StepAction StepActionOf(const QObject* button);
  // Key handlers of the six axis boxes; a handler consumes the key by setting
  // it to Key::None.
  void EditMaxLKeyDown(QObject* sender, Key& key);
  void EditSfKeyPress(QObject* sender, Key& key);

  // Reads a transfer file and shows it: the editor, the axis limits and the
  // graph follow. A file that cannot be read leaves everything as it was.
  void LoadTransferFile(const QString& path);
  // Creates the open and save dialogs, once. Building a file dialog takes
  // longer than the whole rest of the window, so the window shows without
  // them and they are made when the user first loads or saves.
  void BuildDialogs();
  // Files dropped onto the window: the first one, when it is a .csv file.
  void WMDropFiles(const QStringList& paths);

  // Reads the axis boxes and switches and redraws the whole graph with the
  // title of fileName; the one way to bring the picture up to date.
  void RedrawGraph(const QString& fileName);
  // RedrawGraph with the title of the file the filter was loaded from.
  void RedrawGraph();
  // Fits the axes to the filter as a load does, writes the limits into the
  // boxes and redraws: for a filter whose frequencies changed as a whole.
  void FitAxesAndRedraw();
  // Repaints the empty frame, grid and labels only.
  void PrepareGraph(const QString& fileName);

  // The axis boxes and switches as the view's controls: the one place where
  // the window reads them.
  ViewControls ReadControls() const;
  // Writes the controls' limit texts into the six boxes.
  void WriteLimitTexts(const ViewControls& controls);

  Workspace& workspace();
  // Centres the window's outer rectangle on the primary screen, inside its
  // work area.
  void PlaceOnScreen();

  // The mouse over the graph, in bitmap pixels.
  void ImageGraphMouseEnter();
  void ImageGraphMouseLeave();
  void ImageGraphMouseMove(int x, int y);
  void ImageGraphClick();

 signals:
  // The menu asks for the editor.
  void EditRequested();
  // The menu asks for the analysis window.
  void AnalysisRequested();
  // The window is closing; the windows that belong to it close too.
  void Closing();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void changeEvent(QEvent* event) override;
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dropEvent(QDropEvent* event) override;

 private:
  void BuildControls();
  void BuildMenu();
  void SetTabOrder();
  void UpdateRadioTabStops();
  void ShowGraphError(const QString& text);

  Workspace& workspace_;
  QWidget* client_;
};
