#include "ui/editor/FormEdit.h"

#include "core/design/Design.h"
#include "core/design/DesignedFilter.h"
#include "core/document/Codes.h"
#include "core/text/NumberText.h"
#include "ui/editor/EditorSupport.h"
#include "ui/editor/FormDataIn.h"
#include "ui/editor/LabeledEdit.h"
#include "ui/editor/StringGrid.h"
#include "ui/main/FormMain.h"
#include "ui/main/Windows.h"
#include "ui/platform/MessageDlg.h"
#include "ui/platform/Window.h"
#include "ui/widgets/Controls.h"

#include <QComboBox>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QShowEvent>

#include <algorithm>
#include <cmath>
#include <optional>
#include <utility>

namespace {

const QString MoveWarning =
    QStringLiteral("移動できません!\r\n\r\n移動したいエレメントをクリックして選択してください。");

QLabel* MakeLabel(QWidget* parent, const char* name, const QString& text, int left, int top) {
  auto* label = new QLabel(text, parent);
  label->setObjectName(QLatin1String(name));
  label->move(left, top);
  label->adjustSize();
  return label;
}

QComboBox* MakeCombo(QWidget* parent, const char* name, const QStringList& items, int left, int top,
                     int width, int height) {
  QComboBox* combo = MakeControl<QComboBox>(parent, name, left, top, width, height);
  combo->setFont(FixedPitchFont());
  combo->setEditable(true);
  combo->setInsertPolicy(QComboBox::NoInsert);
  combo->addItems(items);
  combo->setCurrentIndex(0);
  return combo;
}

QPushButton* MakeButton(QWidget* parent, const char* name, const QString& caption,
                        const QString& hint, int left, int top, int width, int height) {
  QPushButton* button = MakeControl<QPushButton>(parent, name, left, top, width, height);
  button->setText(caption);
  button->setToolTip(hint);
  // Enter in a box does what its key handlers say, never presses a button.
  button->setAutoDefault(false);
  button->setDefault(false);
  return button;
}

// The text of a header cell: empty when the value is not given (exactly 0).
QString HeaderText(double value, QString (*format)(double, int, int), int width, int decimals) {
  return value != 0.0 ? format(value, width, decimals) : QString();
}

const QString OrderNotWholeMessage =
    QStringLiteral("次数は整数で指定してください (空欄のときは条件を満たす最小の次数になります)");

bool HasListedType(const QString& typeText) {
  return IsListedElementType(CodeOfText(ElementTypeItems(), typeText));
}

}  // namespace

// A dialog-type window: owned by the main window (BelongToMainWindow), it has
// no task-bar button of its own. It stays modeless.
TFormEdit::TFormEdit(ProgramWindows& program) : QWidget(nullptr, Qt::Dialog), program_(program) {
  setObjectName(QStringLiteral("FormEdit"));
  setWindowTitle(QStringLiteral("Edit"));
  // The designed client area; FormCreate fits it to the buttons.
  resize(445, 288);
  BuildControls();
  SetTabOrder();
  RunGuarded([this] { FormCreate(); });
  // Centred on every show, and again once the window manager has framed it.
  new OpeningPlacement(this, [this] { RunGuarded([this] { FormShow(); }); });
}

TFormEdit::~TFormEdit() = default;

void TFormEdit::BuildControls() {
  Label1 = MakeLabel(this, "Label1", QStringLiteral("フィルタ形式"), 32, 8);
  Label2 = MakeLabel(this, "Label2", QStringLiteral("振幅特性"), 154, 8);
  ComboBoxFtype = MakeCombo(this, "ComboBoxFtype", FilterFormItems(), 16, 24, 113, 21);
  // Every change of the text refreshes the window and clears a text that is
  // not an item, so the box completes nothing on its own.
  ComboBoxFtype->setCompleter(nullptr);
  ComboBoxAt = MakeCombo(this, "ComboBoxAt", ResponseTypeItems(), 144, 24, 73, 21);

  auto labeled = [this](const char* name, const QString& label, int left) {
    auto* edit = new TLabeledEdit(this, QLatin1String(name), label);
    edit->setFont(FixedPitchFont());
    edit->SetBounds(left, 64, 70, 21);
    edit->installEventFilter(this);
    return edit;
  };
  LabeledEditAp = labeled("LabeledEditAp", QStringLiteral("   Ap(dB)"), 17);
  LabeledEditAs = labeled("LabeledEditAs", QStringLiteral("   As(dB)"), 102);
  LabeledEditWs = labeled("LabeledEditWs", QStringLiteral("     Ws"), 187);
  LabeledEditFo = labeled("LabeledEditFo", QStringLiteral("   fo(Hz)"), 272);
  LabeledEditFb = labeled("LabeledEditFb", QStringLiteral("   fb(Hz)"), 357);

  StringGrid1 = new TStringGrid(this, GridCols, GridRows);
  StringGrid1->setObjectName(QStringLiteral("StringGrid1"));
  StringGrid1->setGeometry(17, 91, 411, 155);
  StringGrid1->setToolTip(QStringLiteral("ダブルクリックでデータ編集"));
  // Not a tab stop; a click or the moves give it the focus.
  StringGrid1->setFocusPolicy(Qt::ClickFocus);
  StringGrid1->setFont(FixedPitchFont());
  QPalette gridPalette = StringGrid1->palette();
  gridPalette.setColor(QPalette::Base, Qt::white);
  StringGrid1->setPalette(gridPalette);

  ButtonOK = MakeButton(this, "ButtonOK", QStringLiteral("OK"), QStringLiteral("変更を確定する"),
                        321, 252, 50, 25);
  ButtonCan = MakeButton(this, "ButtonCan", QStringLiteral("Cancel"),
                         QStringLiteral("変更取り消し"), 377, 252, 50, 25);
  ButtonUp = MakeButton(this, "ButtonUp", QStringLiteral("↑"),
                        QStringLiteral("選択したエレメントを１つ上に移動する"), 16, 254, 20, 25);
  ButtonDown = MakeButton(this, "ButtonDown", QStringLiteral("↓"),
                          QStringLiteral("選択したエレメントを１つ下に移動する"), 40, 254, 20, 25);
  // The design row between the moves and OK: 次数 [  ] 設計.
  LabelOrder = MakeLabel(this, "LabelOrder", QStringLiteral("次数"), 96, 258);
  EditOrder = MakeControl<QLineEdit>(this, "EditOrder", 124, 256, 36, 21);
  EditOrder->setFont(FixedPitchFont());
  EditOrder->setToolTip(QStringLiteral("空欄のときは条件を満たす最小の次数"));
  EditOrder->installEventFilter(this);
  LabelOrder->setBuddy(EditOrder);
  ButtonDesign =
      MakeButton(this, "ButtonDesign", QStringLiteral("設計"),
                 QStringLiteral("ヘッダの仕様からエレメントを計算する"), 166, 254, 50, 25);

  ConnectGuarded(ComboBoxFtype, &QComboBox::editTextChanged, this,
                 [this] { ComboBoxFtypeChange(); });
  ComboBoxFtype->installEventFilter(this);
  ConnectGuarded(StringGrid1, &QTableWidget::currentCellChanged, this,
                 [this] { StringGrid1Click(); });
  ConnectGuarded(StringGrid1, &QTableWidget::cellPressed, this, [this] { StringGrid1Click(); });
  ConnectGuarded(StringGrid1, &QTableWidget::cellDoubleClicked, this,
                 [this] { StringGrid1DblClick(); });
  ConnectGuarded(StringGrid1, &TStringGrid::fixedCellDoubleClicked, this,
                 [this] { StringGrid1DblClick(); });
  StringGrid1->SetDrawCellHandler(
      [this](QPainter& painter, int col, int row, const QRect& rect, bool selected) {
        StringGrid1DrawCell(painter, col, row, rect, selected);
      });
  ConnectGuarded(ButtonOK, &QPushButton::clicked, this, [this] { ButtonOKClick(); });
  ConnectGuarded(ButtonCan, &QPushButton::clicked, this, [this] { ButtonCanClick(); });
  ConnectGuarded(ButtonUp, &QPushButton::clicked, this, [this] { ButtonUpClick(); });
  ConnectGuarded(ButtonDown, &QPushButton::clicked, this, [this] { ButtonDownClick(); });
  ConnectGuarded(ButtonDesign, &QPushButton::clicked, this, [this] { ButtonDesignClick(); });
}

void TFormEdit::SetTabOrder() {
  const QList<QWidget*> order = {LabeledEditAp, LabeledEditAs, LabeledEditWs, LabeledEditFo,
                                 LabeledEditFb, ComboBoxFtype, ComboBoxAt,    ButtonOK,
                                 ButtonCan,     ButtonUp,      ButtonDown,    EditOrder,
                                 ButtonDesign};
  for (qsizetype i = 0; i + 1 < order.size(); ++i) setTabOrder(order[i], order[i + 1]);
}

void TFormEdit::FormCreate() {
  StringGrid1->SetDefaultColWidth(70);
  StringGrid1->SetColWidth(0, 24);
  StringGrid1->SetColWidth(1, 80);
  StringGrid1->SetDefaultRowHeight(18);
  StringGrid1->SetCells(ColType, 0, QStringLiteral("   Type"));
  StringGrid1->SetCells(ColH, 0, QStringLiteral("     H"));
  StringGrid1->SetCells(ColFo, 0, QStringLiteral("   fo,fa"));
  StringGrid1->SetCells(ColQ, 0, QStringLiteral("     Q"));
  StringGrid1->SetCells(ColFn, 0, QStringLiteral("    fn"));
  for (int row = 1; row < GridRows; ++row)
    StringGrid1->SetCells(0, row, (QStringLiteral("  ") + QString::number(row)).right(3));

  // The window may be made smaller than its buttons need, never larger.
  setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
  resize(ButtonCan->x() + ButtonCan->width() + 20, ButtonCan->y() + ButtonCan->height() + 10);
  setMaximumSize(size());
}

void TFormEdit::FormShow() {
  const QWidget* main = program_.main.get();
  if (main == nullptr) return;
  const QRect over = main->frameGeometry();
  const QRect own = frameGeometry();
  move(over.left() + over.width() / 2 - own.width() / 2,
       over.top() + over.height() / 2 - own.height() / 2);
}

void TFormEdit::RefreshEditor(bool KeepFilterForm) {
  Workspace& workspace = program_.workspace;
  if (!KeepFilterForm) workspace.TakeSnapshot();
  const Filter& filter = workspace.filter;
  const FilterHeader& header = filter.header;

  const int form = KeepFilterForm ? CodeOfText(FilterFormItems(), ComboBoxFtype->currentText())
                                  : CodeOfCell(header.ftype);
  SetComboText(ComboBoxFtype, TextOfCode(FilterFormItems(), form));
  SetComboText(ComboBoxAt, TextOfCode(ResponseTypeItems(), CodeOfCell(header.rtype)));

  LabeledEditAp->setText(HeaderText(header.ap, FormatFixedGrouped, 8, 4));
  LabeledEditAs->setText(HeaderText(header.as, FormatFixedGrouped, 8, 3));
  LabeledEditWs->setText(HeaderText(header.ws, FormatFixedGrouped, 8, 5));
  LabeledEditFo->setText(HeaderText(header.foFc, FormatEng, 10, 5));
  LabeledEditFb->setText(HeaderText(header.fb, FormatEng, 10, 5));

  ShowFilterFormFields(form);
  FillGridStages(filter);
}

void TFormEdit::FillGridStages(const Filter& filter) {
  const int n = std::min(filter.StageCount(), MaxStages);
  for (int row = 1; row <= n; ++row) {
    const Stage& stage = filter.stages[row - 1];
    const int code = CodeOfCell(stage.type);
    StringGrid1->SetCells(ColType, row, TextOfCode(ElementTypeItems(), code));
    StringGrid1->SetCells(ColH, row, FormatFixedGrouped(stage.h, 10, 5));
    StringGrid1->SetCells(ColFo, row, FormatEng(stage.fo, 10, 5));
    StringGrid1->SetCells(ColQ, row,
                          ElementUsesQ(code) ? FormatFixedGrouped(stage.q, 10, 5) : QString());
    StringGrid1->SetCells(ColFn, row, ElementUsesFn(code) ? FormatEng(stage.fn, 10, 5) : QString());
  }
  for (int row = n + 1; row < GridRows; ++row)
    for (int col = ColType; col <= ColFn; ++col) StringGrid1->SetCells(col, row, QString());
}

void TFormEdit::CommitEditor() {
  Filter& filter = program_.workspace.filter;
  FilterHeader& header = filter.header;
  const int form = CodeOfText(FilterFormItems(), ComboBoxFtype->currentText());
  header.ftype = form;
  header.rtype = CodeOfText(ResponseTypeItems(), ComboBoxAt->currentText());
  header.foFc = ValueOrZero(LabeledEditFo->text());
  // A form given by its corner frequency has no bandwidth, whatever the
  // hidden fb box still holds.
  header.fb = FilterFormHasCornerFrequency(form) ? 0.0 : ValueOrZero(LabeledEditFb->text());
  header.ap = ValueOrZero(LabeledEditAp->text());
  header.as = ValueOrZero(LabeledEditAs->text());
  header.ws = ValueOrZero(LabeledEditWs->text());

  // A row without one of the listed types (only a loaded file leaves one: its
  // type cell shows empty while its values show) is no stage. Such rows are
  // dropped here and the stages after them move up, in the grid as in the
  // filter, so that the stages run without a gap; Order and the stage count
  // count them all.
  CloseGaps(*StringGrid1, HasListedType);
  int order = 0;
  filter.stages.clear();
  for (int row = 1; row < GridRows; ++row) {
    const int code = CodeOfText(ElementTypeItems(), StringGrid1->Cells(ColType, row));
    if (!IsListedElementType(code)) continue;
    Stage stage;
    stage.type = code;
    stage.h = ValueOrZero(StringGrid1->Cells(ColH, row));
    stage.fo = ValueOrZero(StringGrid1->Cells(ColFo, row));
    stage.q = ValueOrZero(StringGrid1->Cells(ColQ, row));
    stage.fn = ValueOrZero(StringGrid1->Cells(ColFn, row));
    filter.stages.push_back(stage);
    order += StageOrder(code);
  }
  header.order = order;
}

void TFormEdit::ShowFilterFormFields(int form) {
  if (FilterFormHasCornerFrequency(form)) {
    LabeledEditFb->hide();
    LabeledEditFo->SetLabelText(QStringLiteral("   fc(Hz)"));
  } else if (FilterFormHasBandwidth(form)) {
    LabeledEditFb->show();
    LabeledEditFo->SetLabelText(QStringLiteral("   fo(Hz)"));
  }
}

void TFormEdit::ComboBoxFtypeChange() {
  // Only the box's text and the form's own fields change: what was typed into
  // the header boxes and written into the grid stays until OK or Cancel.
  const int form = CodeOfText(FilterFormItems(), ComboBoxFtype->currentText());
  SetComboText(ComboBoxFtype, TextOfCode(FilterFormItems(), form));
  ShowFilterFormFields(form);
}

void TFormEdit::ComboBoxFtypeKeyPress(QObject*, Key& key) {
  if (key == Key::Enter) key = Key::None;
}

void TFormEdit::LabeledEditApKeyDown(QObject* sender, Key& key) {
  if (sender == LabeledEditAp && key == Key::Up) key = Key::None;
  if (sender == LabeledEditFb && (key == Key::Down || key == Key::Enter)) key = Key::None;
  StepFocus(this, key);
}

void TFormEdit::LabeledEditApKeyPress(QObject*, Key& key) {
  if (key == Key::Enter) key = Key::None;
}

void TFormEdit::StringGrid1Click() {
  if (StringGrid1->Row() >= 1 && StringGrid1->Col() >= 1) SelectedRow = StringGrid1->Row();
}

void TFormEdit::StringGrid1DblClick() {
  const int row = StringGrid1->Row();
  TFormDataIn* dialog = program_.dataIn.get();
  if (row < 1 || StringGrid1->Col() < 1 || dialog == nullptr) return;
  SelectedRow = row;
  FillElementDialog(row);
  dialog->show();
  dialog->raise();
  dialog->activateWindow();
}

void TFormEdit::StringGrid1DrawCell(QPainter& painter, int col, int row, const QRect& rect, bool) {
  // The type of the first element never shows the selection: selected or
  // not, the cell is drawn again on the grid's background in the font's
  // colour, its text 6 pixels in from the left and 4 down from the top.
  if (col != ColType || row != 1) return;
  const QPalette& colors = StringGrid1->palette();
  painter.save();
  painter.setClipRect(rect);
  painter.fillRect(rect, colors.color(QPalette::Base));
  painter.setPen(colors.color(QPalette::Text));
  painter.setFont(StringGrid1->font());
  painter.drawText(rect.adjusted(6, 4, 6, 4), Qt::AlignLeft | Qt::AlignTop,
                   StringGrid1->Cells(col, row));
  painter.restore();
}

void TFormEdit::ButtonOKClick() {
  CommitEditor();
  program_.main->RedrawGraph();
  if (program_.dataIn != nullptr) program_.dataIn->close();
  close();
}

void TFormEdit::ButtonCanClick() {
  program_.workspace.RestoreSnapshot();
  program_.main->RedrawGraph();
  if (program_.dataIn != nullptr) program_.dataIn->close();
  close();
}

void TFormEdit::ButtonUpClick() {
  const int selected = SelectedRow;
  if (!(selected > 1 && selected <= LastFilledGridRow())) {
    ShowMoveWarning();
    return;
  }
  MoveElement(selected, selected - 1);
}

void TFormEdit::ButtonDownClick() {
  const int selected = SelectedRow;
  if (!(selected > 0 && selected < LastFilledGridRow())) {
    ShowMoveWarning();
    return;
  }
  MoveElement(selected, selected + 1);
}

void TFormEdit::ShowMoveWarning() { MessageDlgCentered(MoveWarning, MsgWarning, MbOk, this); }
void TFormEdit::ButtonDesignClick() {
  // The header boxes read as the commit reads them.
  DesignHeader header;
  header.ftype = CodeOfText(FilterFormItems(), ComboBoxFtype->currentText());
  header.rtype = CodeOfText(ResponseTypeItems(), ComboBoxAt->currentText());
  header.f = ValueOrZero(LabeledEditFo->text());
  header.fb = FilterFormHasCornerFrequency(header.ftype) ? 0.0 : ValueOrZero(LabeledEditFb->text());
  header.ap = ValueOrZero(LabeledEditAp->text());
  header.as = ValueOrZero(LabeledEditAs->text());
  header.ws = ValueOrZero(LabeledEditWs->text());

  const auto refuse = [this](const QString& text) {
    MessageDlgCentered(text, MsgWarning, MbOk, this);
  };
  const auto engineMessage = [](design::DesignErrorKind kind) {
    return QString::fromStdString(design::DesignErrorMessage(kind));
  };
  const std::optional<design::Approximation> approx = design::ApproximationOfCode(header.rtype);
  if (!approx) return refuse(engineMessage(design::DesignErrorKind::Approximation));
  const std::optional<design::DesignForm> form = design::DesignFormOfCode(header.ftype);
  if (!form) return refuse(engineMessage(design::DesignErrorKind::Form));

  int order = 0;
  const QString orderText = EditOrder->text().trimmed();
  if (!orderText.isEmpty()) {
    const double x = ParseEng(orderText);
    if (std::isnan(x))
      return refuse(QStringLiteral("次数: ") +
                    engineMessage(design::DesignErrorKind::UnreadableNumber));
    if (x != std::floor(x)) return refuse(OrderNotWholeMessage);
    // Orders out of range go on to the design, which refuses them with its
    // own message.
    order = x < 1.0 ? -1 : x > 1000.0 ? 1000 : static_cast<int>(x);
  }

  const design::DesignRequest request = RequestOf(header, *approx, *form, order);
  const design::DesignResult result = design::Design(request);
  if (!result.ok()) return refuse(QString::fromStdString(result.message));

  const Filter designed = DesignedFilter(header, result);
  FillGridStages(designed);
  CommitEditor();
  // The grid shows the stages rounded to its texts; the filter keeps them in
  // full, as it keeps a loaded file's, so that the graph, a save and
  // kesto-design agree.
  program_.workspace.filter.stages = designed.stages;
  program_.main->FitAxesAndRedraw();
}

int TFormEdit::LastFilledGridRow() const {
  for (int row = GridRows - 1; row >= 1; --row)
    for (int col = ColType; col <= ColFn; ++col)
      if (!StringGrid1->Cells(col, row).isEmpty()) return row;
  return 0;
}

// The moves work on the grid, the working copy: stages added, changed or
// deleted there and not yet committed move with it, and the header boxes stay
// as they were typed. Where both grid rows show committed stages (rows
// 1 .. n) the same two stages of the filter change places as well, so that
// the graph drawn afterwards shows the committed stages in their new order;
// the rest of the filter waits for OK, and Cancel returns to the snapshot
// either way.
void TFormEdit::MoveElement(int from, int to) {
  for (int col = ColType; col <= ColFn; ++col) {
    const QString text = StringGrid1->Cells(col, from);
    StringGrid1->SetCells(col, from, StringGrid1->Cells(col, to));
    StringGrid1->SetCells(col, to, text);
  }
  std::vector<Stage>& stages = program_.workspace.filter.stages;
  if (std::max(from, to) <= static_cast<int>(stages.size()))
    std::swap(stages[from - 1], stages[to - 1]);
  StringGrid1->SetCurrentCell(ColType, to);
  // Selecting the row from code counts as a click on it.
  StringGrid1Click();
  StringGrid1->setFocus();
  program_.main->RedrawGraph();
}

bool TFormEdit::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::KeyPress) {
    auto* keyEvent = static_cast<QKeyEvent*>(event);
    const bool enter = IsEnterCharacter(keyEvent);
    if (qobject_cast<TLabeledEdit*>(watched) != nullptr) {
      // Key-down first; then, for Enter, the character handler of the same box.
      Key key = KeyOf(keyEvent);
      RunGuarded([&] { LabeledEditApKeyDown(watched, key); });
      bool consumed = key == Key::None;
      if (enter) {
        Key character = Key::Enter;
        RunGuarded([&] { LabeledEditApKeyPress(watched, character); });
        consumed = consumed || character == Key::None;
      }
      return consumed;
    }
    // Enter in the order box designs, as the button does.
    if (watched == EditOrder && enter) {
      RunGuarded([this] { ButtonDesignClick(); });
      return true;
    }
    if (watched == ComboBoxFtype && enter) {
      Key character = Key::Enter;
      RunGuarded([&] { ComboBoxFtypeKeyPress(watched, character); });
      return character == Key::None;
    }
  }
  return QWidget::eventFilter(watched, event);
}

void TFormEdit::showEvent(QShowEvent* event) {
  if (!event->spontaneous()) BelongToMainWindow(this);
  QWidget::showEvent(event);
}

void TFormEdit::FillElementDialog(int row) {
  TFormDataIn* dialog = program_.dataIn.get();
  if (dialog == nullptr) return;
  const TStringGrid* grid = StringGrid1;
  dialog->GroupBoxData->setTitle(QStringLiteral(" 伝達関数 ") + grid->Cells(0, row).trimmed());
  SetComboText(dialog->ComboBoxType, grid->Cells(ColType, row));
  dialog->LabeledEditH->setText(grid->Cells(ColH, row));
  dialog->LabeledEditFo->setText(grid->Cells(ColFo, row));
  dialog->LabeledEditQ->setText(grid->Cells(ColQ, row));
  dialog->LabeledEditFn->setText(grid->Cells(ColFn, row));
  dialog->ShowTypeFields();
}
