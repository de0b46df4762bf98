#include "ui/main/FormMain.h"

#include "core/check/Check.h"
#include "core/document/TransferFile.h"
#include "core/io/SafeSave.h"
#include "core/plot/AutoScale.h"
#include "core/plot/Axes.h"
#include "core/plot/AxisStep.h"
#include "core/plot/Readout.h"
#include "core/text/ErrorReport.h"
#include "core/workspace/ExportGraph.h"
#include "core/workspace/Workspace.h"
#include "ui/main/DialogPlacement.h"
#include "ui/main/Option.h"
#include "ui/main/StepIcons.h"
#include "ui/main/Version.h"
#include "ui/platform/FileDialog.h"
#include "ui/platform/MessageDlg.h"
#include "ui/platform/PrintGraph.h"
#include "ui/platform/Window.h"
#include "ui/widgets/Controls.h"
#include "ui/widgets/ImageControl.h"

#include <QAction>
#include <QCheckBox>
#include <QCloseEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHeaderView>
#include <QIcon>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QMimeData>
#include <QPixmap>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QToolButton>
#include <QTreeView>

namespace {

QLabel* MakeLabel(QWidget* parent, const char* name, const QString& text, Qt::Alignment align,
                  int left, int top, int width, int height) {
  QLabel* label = MakeControl<QLabel>(parent, name, left, top, width, height);
  label->setText(text);
  label->setAlignment(align | Qt::AlignVCenter);
  return label;
}

// Text written into an axis box by the program shows from its first
// character, so that a sign or a leading digit is never scrolled out of view.
void SetBoxText(QLineEdit* edit, const QString& text) {
  edit->setText(text);
  edit->setCursorPosition(0);
}

QLineEdit* MakeEdit(QWidget* parent, const char* name, const QString& text, const QString& hint,
                    int left, int top, int width, int height) {
  QLineEdit* edit = MakeControl<QLineEdit>(parent, name, left, top, width, height);
  // A narrow face, so that the nine characters of a limit such as "-40.0000 "
  // fit the small boxes.
  QFont font(QStringLiteral("DejaVu Sans Condensed"));
  font.setPixelSize(11);
  edit->setFont(font);
  edit->setTextMargins(0, 0, 0, 0);
  SetBoxText(edit, text);
  edit->setToolTip(hint);
  return edit;
}

// The step each axis button makes, kept on the button.
constexpr const char* StepActionProperty = "StepAction";

QToolButton* MakeStepButton(QWidget* parent, const char* name, StepAction action, int left, int top,
                            int width, int height) {
  QToolButton* button = MakeControl<QToolButton>(parent, name, left, top, width, height);
  button->setProperty(StepActionProperty, static_cast<int>(action));
  const StepAxis axis = name[6] == 'L' ? StepAxis::Level : StepAxis::Frequency;
  button->setIcon(QIcon(QPixmap::fromImage(StepButtonPicture(axis, action))));
  button->setIconSize(QSize(14, 14));
  // The step buttons take no keyboard focus.
  button->setFocusPolicy(Qt::NoFocus);
  return button;
}

// The image formats of the graph's save dialog, in the order of its filters.
constexpr ExportFormat ImageFormats[] = {ExportFormat::Png, ExportFormat::Svg, ExportFormat::Pdf};

QStringList ImageFileFilters() {
  return {QStringLiteral("PNG 画像 (*.png)"), QStringLiteral("SVG ベクター画像 (*.svg)"),
          QStringLiteral("PDF 文書 (*.pdf)")};
}

// Connects a control's signal to a handler that runs under the general error
// report.
template <class Sender, class Signal, class Handler>
void Connect(Sender* sender, Signal signal, QObject* context, Handler handler) {
  QObject::connect(sender, signal, context, [handler](auto&&...) { RunGuarded(handler); });
}

// Schedules a repaint of the graph when the scope ends, also when an error
// ends a drawing early: the window always shows what is on the bitmap.
class ScopedRepaint {
 public:
  explicit ScopedRepaint(ImageControl* image) : image_(image) {}
  ~ScopedRepaint() { image_->update(); }
  ScopedRepaint(const ScopedRepaint&) = delete;
  ScopedRepaint& operator=(const ScopedRepaint&) = delete;

 private:
  ImageControl* image_;
};

}  // namespace

TFormMain::TFormMain(Workspace& workspace) : QMainWindow(nullptr), workspace_(workspace) {
  SetMainWindow(this);
  setObjectName(QStringLiteral("FormMain"));
  BuildControls();
  BuildMenu();
  SetTabOrder();
  // Files dropped from the desktop load; activation registers the window again.
  setAcceptDrops(true);
  RunGuarded([this] { FormCreate(); });
}

TFormMain::~TFormMain() = default;

Workspace& TFormMain::workspace() { return workspace_; }

void TFormMain::BuildControls() {
  client_ = new QWidget(this);
  client_->setObjectName(QStringLiteral("ClientArea"));
  // The designed client area; FormCreate shrinks it to fit the controls.
  client_->setFixedSize(802, 560);
  setCentralWidget(client_);
  QWidget* c = client_;

  ImageGraph = new ImageControl(workspace_.canvas, c);
  ImageGraph->setObjectName(QStringLiteral("ImageGraph"));
  ImageGraph->move(8, 5);

  const Qt::Alignment centre = Qt::AlignHCenter;
  const Qt::Alignment right = Qt::AlignRight;
  LabelFreq = MakeLabel(c, "LabelFreq", QString(), centre, 248, 445, 273, 13);
  LabelLebel = MakeLabel(c, "LabelLebel", QStringLiteral("振幅(dB)"), centre, 45, 467, 65, 13);
  LabelDelay = MakeLabel(c, "LabelDelay", QStringLiteral("遅延(S)"), centre, 114, 467, 60, 13);
  LabelFrequ = MakeLabel(c, "LabelFrequ", QStringLiteral("周波数(Hz)"), centre, 278, 467, 70, 13);
  LabelUpper = MakeLabel(c, "LabelUpper", QStringLiteral("上限"), right, 22, 487, 24, 13);
  LabelLower = MakeLabel(c, "LabelLower", QStringLiteral("下限"), right, 22, 509, 24, 13);
  Label1 = MakeLabel(c, "Label1", QStringLiteral("上限"), right, 253, 487, 24, 13);
  Label2 = MakeLabel(c, "Label2", QStringLiteral("下限"), right, 253, 509, 24, 13);
  LabelDelay->installEventFilter(this);

  const QString dB = QStringLiteral("単位(dB)");
  const QString sec = QStringLiteral("単位(Sec)");
  const QString hz = QStringLiteral("単位(Hz)");
  EditMaxL = MakeEdit(c, "EditMaxL", QStringLiteral("20"), dB, 50, 483, 55, 21);
  EditMinL = MakeEdit(c, "EditMinL", QStringLiteral("-60"), dB, 50, 505, 55, 21);
  EditMaxD = MakeEdit(c, "EditMaxD", QStringLiteral("10m"), sec, 114, 483, 60, 21);
  EditMinD = MakeEdit(c, "EditMinD", QStringLiteral("0"), sec, 114, 505, 60, 21);
  EditEf = MakeEdit(c, "EditEf", QStringLiteral("10k"), hz, 281, 483, 65, 21);
  EditSf = MakeEdit(c, "EditSf", QStringLiteral("100"), hz, 281, 505, 65, 21);
  for (QLineEdit* edit : {EditMaxL, EditMinL, EditMaxD, EditMinD, EditEf, EditSf})
    edit->installEventFilter(this);

  using enum StepAction;
  BitBtnL1 = MakeStepButton(c, "BitBtnL1", Lower, 180, 482, 20, 23);
  BitBtnL2 = MakeStepButton(c, "BitBtnL2", Raise, 180, 504, 20, 23);
  BitBtnL3 = MakeStepButton(c, "BitBtnL3", ZoomIn, 200, 482, 20, 23);
  BitBtnL4 = MakeStepButton(c, "BitBtnL4", ZoomOut, 200, 504, 20, 23);
  BitBtnF1 = MakeStepButton(c, "BitBtnF1", Lower, 352, 482, 24, 23);
  BitBtnF2 = MakeStepButton(c, "BitBtnF2", Raise, 352, 504, 24, 23);
  BitBtnF3 = MakeStepButton(c, "BitBtnF3", ZoomIn, 376, 482, 24, 23);
  BitBtnF4 = MakeStepButton(c, "BitBtnF4", ZoomOut, 376, 504, 24, 23);
  for (QToolButton* b : {BitBtnL1, BitBtnL2, BitBtnL3, BitBtnL4})
    Connect(b, &QToolButton::clicked, this, [this, b] { BitBtnL1Click(b); });
  for (QToolButton* b : {BitBtnF1, BitBtnF2, BitBtnF3, BitBtnF4})
    Connect(b, &QToolButton::clicked, this, [this, b] { BitBtnF1Click(b); });

  CheckBoxLevel = MakeControl<QCheckBox>(c, "CheckBoxLevel", 445, 465, 80, 17);
  CheckBoxLevel->setText(QStringLiteral("振幅表示"));
  CheckBoxLevel->setToolTip(QStringLiteral("振幅/遅延の切換え"));
  CheckBoxLevel->setChecked(true);
  CheckBoxLog = MakeControl<QCheckBox>(c, "CheckBoxLog", 445, 487, 80, 17);
  CheckBoxLog->setText(QStringLiteral("Log目盛"));
  CheckBoxLog->setChecked(true);
  CheckBoxRev = MakeControl<QCheckBox>(c, "CheckBoxRev", 445, 509, 90, 17);
  CheckBoxRev->setText(QStringLiteral("逆方向移動"));
  CheckBoxRev->setToolTip(QStringLiteral("上下左右を視点移動"));
  // A check box's handler runs whenever its state changes, also when the
  // program sets it (the options file restores CheckBoxRev that way).
  Connect(CheckBoxLevel, &QCheckBox::toggled, this, [this] { CheckBoxLevelClick(); });
  Connect(CheckBoxLog, &QCheckBox::toggled, this, [this] { CheckBoxLogClick(); });
  Connect(CheckBoxRev, &QCheckBox::toggled, this, [this] { CheckBoxLevelClick(); });

  RadioButtonTotal = MakeControl<QRadioButton>(c, "RadioButtonTotal", 535, 465, 100, 17);
  RadioButtonTotal->setText(QStringLiteral("総合特性のみ"));
  RadioButtonInt = MakeControl<QRadioButton>(c, "RadioButtonInt", 535, 487, 100, 17);
  RadioButtonInt->setText(QStringLiteral("中間特性表示"));
  RadioButtonInt->setChecked(true);
  RadioButtonIndiv = MakeControl<QRadioButton>(c, "RadioButtonIndiv", 535, 509, 100, 17);
  RadioButtonIndiv->setText(QStringLiteral("個別特性表示"));
  for (QRadioButton* radio : {RadioButtonTotal, RadioButtonInt, RadioButtonIndiv}) {
    Connect(radio, &QRadioButton::clicked, this, [this] { ButtonDrawClick(); });
    QObject::connect(radio, &QRadioButton::toggled, this, [this] { UpdateRadioTabStops(); });
  }
  UpdateRadioTabStops();

  ButtonLoad = MakeControl<QPushButton>(c, "ButtonLoad", 657, 465, 58, 25);
  ButtonLoad->setText(QStringLiteral("Load"));
  ButtonLoad->setToolTip(QStringLiteral("伝達関数をファイルから読込みます"));
  ButtonSave = MakeControl<QPushButton>(c, "ButtonSave", 716, 465, 58, 25);
  ButtonSave->setText(QStringLiteral("Save"));
  ButtonSave->setToolTip(QStringLiteral("伝達関数をファイルに保存します"));
  ButtonDraw = MakeControl<QPushButton>(c, "ButtonDraw", 657, 500, 58, 25);
  ButtonDraw->setText(QStringLiteral("Draw"));
  ButtonDraw->setToolTip(QStringLiteral("グラフを再描画します"));
  ButtonExit = MakeControl<QPushButton>(c, "ButtonExit", 716, 500, 58, 25);
  ButtonExit->setText(QStringLiteral("Exit"));
  ButtonExit->setToolTip(QStringLiteral("終了"));
  for (QPushButton* button : {ButtonLoad, ButtonSave, ButtonDraw, ButtonExit})
    button->setAutoDefault(false);
  Connect(ButtonLoad, &QPushButton::clicked, this, [this] { ButtonLoadClick(); });
  Connect(ButtonSave, &QPushButton::clicked, this, [this] { ButtonSaveClick(); });
  Connect(ButtonDraw, &QPushButton::clicked, this, [this] { ButtonDrawClick(); });
  Connect(ButtonExit, &QPushButton::clicked, this, [this] { ButtonExitClick(); });

  Connect(ImageGraph, &ImageControl::mouseEntered, this, [this] { ImageGraphMouseEnter(); });
  Connect(ImageGraph, &ImageControl::mouseLeft, this, [this] { ImageGraphMouseLeave(); });
  Connect(ImageGraph, &ImageControl::clicked, this, [this] { ImageGraphClick(); });
  QObject::connect(ImageGraph, &ImageControl::mouseMoved, this,
                   [this](int x, int y) { RunGuarded([&] { ImageGraphMouseMove(x, y); }); });

  for (QWidget* label : {static_cast<QWidget*>(LabelFreq), static_cast<QWidget*>(LabelLebel)})
    label->setFocusPolicy(Qt::NoFocus);
}

void TFormMain::BuildMenu() {
  QMenuBar* bar = menuBar();
  bar->setObjectName(QStringLiteral("MainMenu1"));
  File1 = bar->addMenu(QStringLiteral("File(&F)"));
  File1->setObjectName(QStringLiteral("File1"));
  PrintP1 = bar->addMenu(QStringLiteral("Print(&P)"));
  PrintP1->setObjectName(QStringLiteral("PrintP1"));
  View1 = bar->addMenu(QStringLiteral("表示(&V)"));
  View1->setObjectName(QStringLiteral("View1"));

  auto item = [](QMenu* menu, const char* name, const QString& caption) {
    QAction* action = menu->addAction(caption);
    action->setObjectName(QLatin1String(name));
    return action;
  };
  Load1 = item(File1, "Load1", QStringLiteral("伝達関数ファイルの読込み(&R)"));
  Save1 = item(File1, "Save1", QStringLiteral("伝達関数ファイルの書出し(&W)"));
  Edit1 = item(File1, "Edit1", QStringLiteral("伝達関数を編集する(&E)"));
  Exit1 = item(File1, "Exit1", QStringLiteral("終了(&X)"));
  Print1 = item(PrintP1, "Print1", QStringLiteral("グラフをプリンタに印刷する(&P)"));
  Copy1 = item(PrintP1, "Copy1", QStringLiteral("グラフをクリップボードにコピー(&C)"));
  SaveImage1 = item(PrintP1, "SaveImage1", QStringLiteral("画像ファイルに保存(&S)…"));
  MenuMask = item(View1, "MenuMask", QStringLiteral("仕様マスク(&M)"));
  MenuMask->setCheckable(true);
  MenuCheck = item(View1, "MenuCheck", QStringLiteral("仕様の検証(&C)…"));
  MenuAnalysis = item(View1, "MenuAnalysis", QStringLiteral("解析ウィンドウ(&A)"));
  Connect(Load1, &QAction::triggered, this, [this] { Load1Click(); });
  Connect(Save1, &QAction::triggered, this, [this] { Save1Click(); });
  Connect(Edit1, &QAction::triggered, this, [this] { Edit1Click(); });
  Connect(Exit1, &QAction::triggered, this, [this] { Exit1Click(); });
  Connect(Print1, &QAction::triggered, this, [this] { Print1Click(); });
  Connect(Copy1, &QAction::triggered, this, [this] { Copy1Click(); });
  Connect(SaveImage1, &QAction::triggered, this, [this] { SaveImage1Click(); });
  // Like the switches, the item redraws also when the program sets it (the
  // options file restores it that way).
  Connect(MenuMask, &QAction::toggled, this, [this] { RedrawGraph(); });
  Connect(MenuCheck, &QAction::triggered, this, [this] { MenuCheckClick(); });
  Connect(MenuAnalysis, &QAction::triggered, this, [this] { emit AnalysisRequested(); });
}

void TFormMain::BuildDialogs() {
  if (OpenDialog1 != nullptr) return;
  auto make = [this](const char* name, QFileDialog::AcceptMode mode) {
    auto* dialog = new QFileDialog(this);
    dialog->setObjectName(QLatin1String(name));
    dialog->setOption(QFileDialog::DontUseNativeDialog);
    // The program asks about overwriting itself, after adding ".csv".
    dialog->setOption(QFileDialog::DontConfirmOverwrite);
    dialog->setAcceptMode(mode);
    dialog->setFileMode(QFileDialog::AnyFile);
    // "*.CSV" matches .csv in any letter case: the dialog's filters ignore
    // case. "All" lists every file, also those without an extension.
    dialog->setNameFilters({QStringLiteral("CSV (*.CSV)"), QStringLiteral("All (*)")});
    dialog->setModal(true);
    // The size, type and date columns of the detail view fit their texts;
    // the name takes the rest.
    if (auto* details = dialog->findChild<QTreeView*>(QStringLiteral("treeView"))) {
      QHeaderView* header = details->header();
      header->setStretchLastSection(false);
      header->setSectionResizeMode(0, QHeaderView::Stretch);
      for (int column = 1; column < header->count(); ++column)
        header->setSectionResizeMode(column, QHeaderView::ResizeToContents);
    }
    return dialog;
  };
  OpenDialog1 = make("OpenDialog1", QFileDialog::AcceptOpen);
  SaveDialog1 = make("SaveDialog1", QFileDialog::AcceptSave);
  FOpenDialog1Hook = new FileDialogHook(OpenDialog1, this);
  FSaveDialog1Hook = new FileDialogHook(SaveDialog1, this);
  ImageDialog1 = make("ImageDialog1", QFileDialog::AcceptSave);
  ImageDialog1->setNameFilters(ImageFileFilters());
  FImageDialog1Hook = new FileDialogHook(ImageDialog1, this);
}

void TFormMain::SetTabOrder() {
  const QList<QWidget*> order = {EditMaxL,         EditMinL,       EditMaxD,         EditMinD,
                                 EditEf,           EditSf,         CheckBoxLevel,    CheckBoxLog,
                                 RadioButtonTotal, RadioButtonInt, RadioButtonIndiv, ButtonLoad,
                                 ButtonSave,       ButtonDraw,     ButtonExit,       CheckBoxRev};
  for (qsizetype i = 0; i + 1 < order.size(); ++i) setTabOrder(order[i], order[i + 1]);
}

void TFormMain::UpdateRadioTabStops() {
  // Of a group of radio buttons only the selected one is a tab stop; the arrow
  // keys move inside the group.
  for (QRadioButton* radio : {RadioButtonTotal, RadioButtonInt, RadioButtonIndiv})
    radio->setFocusPolicy(radio->isChecked() ? Qt::StrongFocus : Qt::ClickFocus);
}

void TFormMain::FormCreate() {
  setWindowTitle(QStringLiteral("Kesto Ver") + FileVersionText());
  // Qt's backing store already double-buffers every window; the graph paints
  // its whole bitmap opaquely.
  client_->setFixedSize(ButtonExit->x() + ButtonExit->width() + 11,
                        ButtonExit->y() + ButtonExit->height() + 10);
  setWindowFlag(Qt::WindowMaximizeButtonHint, false);
  setFixedSize(client_->width(), client_->height() + menuBar()->sizeHint().height());
  // Centred on the screen: now by the client size, and again by the outer
  // size once the window manager has framed the window.
  PlaceOnScreen();
  new OpeningPlacement(this, [this] { PlaceOnScreen(); });
  workspace_.graphMessage = [this](const QString& text) { ShowGraphError(text); };
  PrepareGraph(workspace_.currentFile);
  StoredOptions options{OpenDialogFolder, CheckBoxRev->isChecked(), MenuMask->isChecked()};
  LoadOptions(options);
  OpenDialogFolder = options.dir;
  // A changed switch runs its handler, which redraws the graph.
  CheckBoxRev->setChecked(options.reverse);
  MenuMask->setChecked(options.mask);
  // The floating-point faults that end an operation (invalid operation,
  // division by zero, overflow) are raised by the checked arithmetic itself,
  // so there is no processor mask to set here.
}

void TFormMain::PlaceOnScreen() {
  QScreen* screen = QGuiApplication::primaryScreen();
  if (screen == nullptr) return;
  const QRect whole = screen->geometry();
  const QRect area = screen->availableGeometry();
  const ScreenRect outer = OuterRect(this);
  const ScreenPoint place = CenteredPlacement(
      {whole.left(), whole.top(), whole.left() + whole.width(), whole.top() + whole.height()},
      outer.width(), outer.height(),
      {area.left(), area.top(), area.left() + area.width(), area.top() + area.height()});
  move(place.x, place.y);
}

void TFormMain::FormActivate() { setAcceptDrops(true); }

void TFormMain::FormClose() {
  SaveOptions({OpenDialogFolder, CheckBoxRev->isChecked(), MenuMask->isChecked()});
  emit Closing();
}

ViewControls TFormMain::ReadControls() const {
  ViewControls controls;
  controls.levelMax = EditMaxL->text();
  controls.levelMin = EditMinL->text();
  controls.delayMax = EditMaxD->text();
  controls.delayMin = EditMinD->text();
  controls.freqEnd = EditEf->text();
  controls.freqStart = EditSf->text();
  controls.amplitude = CheckBoxLevel->isChecked();
  controls.logScale = CheckBoxLog->isChecked();
  controls.mask = MenuMask->isChecked();
  controls.mode = RadioButtonTotal->isChecked()   ? DisplayMode::Total
                  : RadioButtonIndiv->isChecked() ? DisplayMode::Individual
                                                  : DisplayMode::Cumulative;
  return controls;
}

void TFormMain::WriteLimitTexts(const ViewControls& controls) {
  const std::pair<QLineEdit*, const QString*> boxes[] = {
      {EditMaxL, &controls.levelMax}, {EditMinL, &controls.levelMin},
      {EditMaxD, &controls.delayMax}, {EditMinD, &controls.delayMin},
      {EditEf, &controls.freqEnd},    {EditSf, &controls.freqStart}};
  for (const auto& [box, text] : boxes)
    if (box->text() != *text) SetBoxText(box, *text);
}

void TFormMain::ShowGraphError(const QString& text) {
  MessageDlgCentered(text, MsgError, MbOk, this);
}

void TFormMain::PrepareGraph(const QString& fileName) {
  ScopedRepaint repaint(ImageGraph);
  Workspace& w = workspace_;
  w.controls = ReadControls();
  w.PrepareGraph(fileName);
}

void TFormMain::RedrawGraph(const QString& fileName) {
  ScopedRepaint repaint(ImageGraph);
  Workspace& w = workspace_;
  w.controls = ReadControls();
  w.Redraw(fileName);
}

void TFormMain::RedrawGraph() { RedrawGraph(workspace_.currentFile); }

void TFormMain::FitAxesAndRedraw() {
  ScopedRepaint repaint(ImageGraph);
  Workspace& w = workspace_;
  w.controls = ReadControls();
  try {
    AutoScaleAxes(w.filter, w.graph.view, w.controls);
  } catch (...) {
    // As in a load: the boxes the fit wrote before an error keep their text.
    WriteLimitTexts(w.controls);
    throw;
  }
  WriteLimitTexts(w.controls);
  RedrawGraph();
}

namespace {

// The window's part in a load: the closed dialog vanishes first, the
// messages show over the window, and the fitted limits go into the boxes.
class WindowLoad : public LoadObserver {
 public:
  explicit WindowLoad(TFormMain& window, Workspace& workspace)
      : window_(window), workspace_(workspace) {}

  void BeforeRead() override { RunPendingEvents(); }
  void TooManyStages() override {
    MessageDlgCentered(TooManyStagesMessage, MsgError, MbOk, &window_);
  }
  bool FilterReplaced() override {
    window_.ButtonDraw->setFocus();
    return true;
  }
  void AxesFitted() override { window_.WriteLimitTexts(workspace_.controls); }

 private:
  TFormMain& window_;
  Workspace& workspace_;
};

}  // namespace

void TFormMain::LoadTransferFile(const QString& path) {
  Workspace& w = workspace_;
  w.controls = ReadControls();
  WindowLoad observer(*this, w);
  ScopedRepaint repaint(ImageGraph);
  const LoadResult result = w.Load(path, observer);
  switch (result.outcome) {
    case LoadOutcome::Unreadable:
      // The filter on screen, and its table, stay exactly as they were.
      MessageDlgCentered(FileNotFoundMessage, MsgInformation, MbOk, this);
      break;
    case LoadOutcome::Failed:
      // The boxes the fit wrote before an error keep their new text.
      if (result.failedStep == LoadStep::Fit) WriteLimitTexts(w.controls);
      // A file that was read but cannot be fitted or drawn: the user learns
      // why, not that the file was missing.
      ShowErrorReport(result.error);
      break;
    case LoadOutcome::NoPath:
    case LoadOutcome::Loaded:
    case LoadOutcome::Stopped:
      break;
  }
}

void TFormMain::Load1Click() {
  BuildDialogs();
  OpenDialog1->selectFile(QString());
  OpenDialog1->setDirectory(OpenDialogFolder);
  OpenDialog1->selectNameFilter(OpenDialog1->nameFilters().front());
  const std::optional<QString> chosen = RunFileDialog(*OpenDialog1);
  if (!chosen) return;
  OpenDialogFolder = DialogFolderOf(*chosen);
  if (SaveDialogFolder.isEmpty()) SaveDialogFolder = OpenDialogFolder;
  LoadTransferFile(*chosen);
}

void TFormMain::ButtonLoadClick() { Load1Click(); }

void TFormMain::Save1Click() { SaveFilterAs(); }

bool TFormMain::SaveFilterAs() {
  BuildDialogs();
  SaveDialog1->setDirectory(SaveDialogFolder);
  // The filter first: choosing a filter in a save dialog rewrites the name's
  // extension to the filter's (abc.csv would become abc.CSV, another file).
  SaveDialog1->selectNameFilter(SaveDialog1->nameFilters().front());
  SaveDialog1->selectFile(SaveDialogFileName);
  const std::optional<QString> chosen = RunFileDialog(*SaveDialog1);
  if (!chosen) return false;
  SaveDialogFolder = DialogFolderOf(*chosen);
  if (OpenDialogFolder.isEmpty()) OpenDialogFolder = SaveDialogFolder;
  const QString path = CompleteCsvExtension(*chosen);
  SaveDialogFileName = path;
  const QFileInfo target(path);
  if (target.exists() || target.isSymLink()) {
    if (MessageDlgCentered(OverwriteQuestion, MsgCustom, MbYes | MbNo, this) != Answer::Yes)
      return false;
  }
  if (!SaveTransferFile(path, workspace_.filter)) {
    MessageDlgCentered(WriteErrorMessage, MsgError, MbOk, this);
    return false;
  }
  // The saved file is the document's from now on: its name is the title.
  workspace_.Saved(path);
  return true;
}

void TFormMain::ButtonSaveClick() { Save1Click(); }

void TFormMain::WMDropFiles(const QStringList& paths) {
  // Only the first file of a drop counts, and only a transfer file.
  if (paths.isEmpty() || !IsTransferFileName(paths.front())) return;
  LoadTransferFile(paths.front());
}

void TFormMain::Edit1Click() { emit EditRequested(); }

void TFormMain::Exit1Click() { close(); }
void TFormMain::ButtonExitClick() { close(); }
void TFormMain::Print1Click() { PrintGraph(ImageGraph->canvas().image()); }
void TFormMain::Copy1Click() { CopyGraph(ImageGraph->canvas().image()); }

void TFormMain::MenuCheckClick() {
  // Over the range of the last redraw. An arithmetic error goes to the
  // general error report, as in every handler.
  const PlotView& view = workspace().graph.view;
  const CheckReport report = CheckFilter(workspace().filter, view.freqStart, view.freqEnd);
  MessageDlgCentered(ReportMessage(report), MsgInformation, MbOk, this);
}

void TFormMain::SaveImage1Click() {
  BuildDialogs();
  // The dialog starts where the last picture went, else beside the filter's
  // file, and offers the graph's title as the name.
  ImageDialog1->setDirectory(!ImageDialogFolder.isEmpty() ? ImageDialogFolder : OpenDialogFolder);
  ImageDialog1->selectFile(TitleOf(workspace_.currentFile));
  const std::optional<QString> chosen = RunFileDialog(*ImageDialog1);
  if (!chosen) return;
  ImageDialogFolder = DialogFolderOf(*chosen);
  // A name ending in .png, .svg or .pdf decides the format; any other name
  // gets the extension of the type chosen in the dialog.
  QString path = *chosen;
  std::optional<ExportFormat> format = ExportFormatOfPath(path);
  if (!format) {
    format = ImageFormats[std::max<qsizetype>(
        0, ImageFileFilters().indexOf(ImageDialog1->selectedNameFilter()))];
    path += u'.' + ExportFormatExtension(*format);
  }
  const QFileInfo target(path);
  if (target.exists() || target.isSymLink()) {
    if (MessageDlgCentered(OverwriteQuestion, MsgCustom, MbYes | MbNo, this) != Answer::Yes) return;
  }
  const Workspace& w = workspace_;
  const ExportedGraph picture = ExportGraph(*format, w, w.canvas.image().size(), w.currentFile);
  if (!SaveFileSafely(path, picture.bytes))
    MessageDlgCentered(WriteErrorMessage, MsgError, MbOk, this);
}

void TFormMain::ButtonDrawClick() { RedrawGraph(); }
void TFormMain::CheckBoxLevelClick() { RedrawGraph(); }

void TFormMain::CheckBoxLogClick() {
  PlotView& view = workspace_.graph.view;
  if (CheckBoxLog->isChecked() && view.freqStart <= 0.0) {
    view.freqStart = 1.0;
    SetBoxText(EditSf, QStringLiteral("1.0"));
  }
  RedrawGraph();
}

StepAction TFormMain::StepActionOf(const QObject* button) {
  return static_cast<StepAction>(button->property(StepActionProperty).toInt());
}

void TFormMain::BitBtnL1Click(QObject* sender) {
  PlotView& view = workspace_.graph.view;
  const std::optional<LimitTexts> texts =
      StepValueAxis(view, Reversed(StepActionOf(sender), CheckBoxRev->isChecked()));
  if (!texts) return;
  if (view.amplitude) {
    SetBoxText(EditMaxL, texts->upper);
    SetBoxText(EditMinL, texts->lower);
  } else {
    SetBoxText(EditMaxD, texts->upper);
    SetBoxText(EditMinD, texts->lower);
  }
  RedrawGraph();
}

void TFormMain::BitBtnF1Click(QObject* sender) {
  const std::optional<LimitTexts> texts = StepFrequencyAxis(
      workspace_.graph.view, Reversed(StepActionOf(sender), CheckBoxRev->isChecked()));
  if (!texts) return;
  SetBoxText(EditEf, texts->upper);
  SetBoxText(EditSf, texts->lower);
  RedrawGraph();
}

void TFormMain::EditMaxLKeyDown(QObject*, Key& key) { StepFocus(this, key); }

void TFormMain::EditSfKeyPress(QObject*, Key& key) {
  if (key != Key::Enter) return;
  key = Key::None;
  RedrawGraph();
}

void TFormMain::ImageGraphMouseEnter() { SetAppCursor(CursorShape::Cross); }

void TFormMain::ImageGraphMouseLeave() {
  SetAppCursor(CursorShape::Arrow);
  LeaveReadout(ImageGraph->canvas(), workspace_.graph);
  LabelFreq->setText(QString());
  ImageGraph->update();
}

void TFormMain::ImageGraphMouseMove(int x, int y) {
  GraphState& graph = workspace_.graph;
  graph.crossHair.cursorX = x;
  graph.crossHair.cursorY = y;
  SetAppCursor(OverLegend(graph, ImageGraph->width()) ? CursorShape::Arrow : CursorShape::Cross);
  ScopedRepaint repaint(ImageGraph);
  const std::optional<QString> text = MoveReadout(ImageGraph->canvas(), graph, x, y);
  if (!text) return;
  LabelFreq->setText(*text);
  // Let the label and the bitmap repaint while the mouse keeps moving.
  RunPendingEvents();
}

void TFormMain::ImageGraphClick() {
  if (ClickReadout(workspace_.graph, ImageGraph->width())) RedrawGraph();
}

bool TFormMain::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::KeyPress && qobject_cast<QLineEdit*>(watched) != nullptr) {
    auto* keyEvent = static_cast<QKeyEvent*>(event);
    Key key = KeyOf(keyEvent);
    // Key-down first; then, for Enter, the character handler of the same box.
    RunGuarded([&] { EditMaxLKeyDown(watched, key); });
    const bool downConsumed = key == Key::None;
    bool charConsumed = false;
    if (keyEvent->text() == QLatin1String("\r")) {
      Key character = Key::Enter;
      RunGuarded([&] { EditSfKeyPress(watched, character); });
      charConsumed = character == Key::None;
    }
    return downConsumed || charConsumed;
  }
  if (watched == LabelDelay && event->type() == QEvent::MouseButtonRelease) {
    RunGuarded([this] { CheckBoxLevelClick(); });
    return true;
  }
  return QMainWindow::eventFilter(watched, event);
}

void TFormMain::closeEvent(QCloseEvent* event) {
  bool canClose = true;
  RunGuarded([&] { canClose = FormCloseQuery(); });
  if (!canClose) {
    event->ignore();
    return;
  }
  RunGuarded([this] { FormClose(); });
  event->accept();
}

bool TFormMain::FormCloseQuery() {
  if (!workspace_.Modified()) return true;
  switch (MessageDlgCentered(UnsavedQuestion, MsgConfirmation, MbYes | MbNo | MbCancel, this)) {
    case Answer::Yes:
      return SaveFilterAs();
    case Answer::No:
      return true;
    default:
      return false;
  }
}

void TFormMain::WorkspaceChanged(unsigned changes) {
  if (changes & LimitsRestored) WriteLimitTexts(workspace_.controls);
  if (changes & AxesToFit) {
    FitAxesAndRedraw();
  } else if (changes & (FilterEdited | LimitsRestored)) {
    RedrawGraph();
  } else if (changes & TitleChanged) {
    ScopedRepaint repaint(ImageGraph);
    DrawTitle(workspace_.canvas, workspace_.currentFile);
  }
}

void TFormMain::dragEnterEvent(QDragEnterEvent* event) {
  if (event->mimeData()->hasUrls()) event->acceptProposedAction();
}

void TFormMain::dropEvent(QDropEvent* event) {
  QStringList paths;
  for (const QUrl& url : event->mimeData()->urls()) paths << url.toLocalFile();
  event->acceptProposedAction();
  RunGuarded([&] { WMDropFiles(paths); });
}

void TFormMain::changeEvent(QEvent* event) {
  if (event->type() == QEvent::ActivationChange && isActiveWindow())
    RunGuarded([this] { FormActivate(); });
  QMainWindow::changeEvent(event);
}
