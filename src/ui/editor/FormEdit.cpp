#include "ui/editor/FormEdit.h"

#include "core/design/Design.h"
#include "core/design/DesignedFilter.h"
#include "core/document/Codes.h"
#include "core/text/NumberText.h"
#include "core/workspace/Workspace.h"
#include "ui/editor/EditorSupport.h"
#include "ui/editor/LabeledEdit.h"
#include "ui/editor/StringGrid.h"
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

const QString OrderNotWholeMessage =
    QStringLiteral("次数は整数で指定してください (空欄のときは条件を満たす最小の次数になります)");

}  // namespace

// A dialog-type window: owned by the main window (BelongToMainWindow), it has
// no task-bar button of its own. It stays modeless.
TFormEdit::TFormEdit(Workspace& workspace) : QWidget(nullptr, Qt::Dialog), workspace_(workspace) {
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
  // The order a design chose stands in the empty order box until the header
  // it was designed from changes.
  const auto forgetChosenOrder = [this] { EditOrder->setPlaceholderText(QString()); };
  for (QLineEdit* box :
       {static_cast<QLineEdit*>(LabeledEditAp), static_cast<QLineEdit*>(LabeledEditAs),
        static_cast<QLineEdit*>(LabeledEditWs), static_cast<QLineEdit*>(LabeledEditFo),
        static_cast<QLineEdit*>(LabeledEditFb)})
    connect(box, &QLineEdit::textEdited, this, forgetChosenOrder);
  connect(ComboBoxFtype, &QComboBox::editTextChanged, this, forgetChosenOrder);
  connect(ComboBoxAt, &QComboBox::editTextChanged, this, forgetChosenOrder);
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
  const QWidget* main = MainWindow();
  if (main == nullptr) return;
  const QRect over = main->frameGeometry();
  const QRect own = frameGeometry();
  move(over.left() + over.width() / 2 - own.width() / 2,
       over.top() + over.height() / 2 - own.height() / 2);
}

void TFormEdit::RefreshEditor(bool KeepFilterForm) {
  if (!KeepFilterForm) {
    workspace_.TakeSnapshot();
    EditOrder->setPlaceholderText(QString());
  }
  const Filter& filter = workspace_.filter;
  Draft = FilterDraft::Of(filter);
  const FilterHeader& header = filter.header;

  const int form = KeepFilterForm ? CodeOfText(FilterFormItems(), ComboBoxFtype->currentText())
                                  : CodeOfCell(header.ftype);
  SetComboText(ComboBoxFtype, TextOfCode(FilterFormItems(), form));
  SetComboText(ComboBoxAt, TextOfCode(ResponseTypeItems(), CodeOfCell(header.rtype)));

  const HeaderTexts& texts = Draft.headerTexts;
  LabeledEditAp->setText(texts.ap);
  LabeledEditAs->setText(texts.as);
  LabeledEditWs->setText(texts.ws);
  LabeledEditFo->setText(texts.fo);
  LabeledEditFb->setText(texts.fb);

  ShowFilterFormFields(form);
  ShowRows();
}

void TFormEdit::ShowRow(int r) {
  const DraftRow& row = Draft.Row(r);
  for (int col = ColType; col <= ColFn; ++col) StringGrid1->SetCells(col, r, CellText(row, col));
}

void TFormEdit::ShowRows() {
  for (int r = 1; r < GridRows; ++r) ShowRow(r);
}

HeaderInput TFormEdit::ReadHeader() const {
  HeaderInput input;
  input.form = ComboBoxFtype->currentText();
  input.response = ComboBoxAt->currentText();
  input.boxes.ap = LabeledEditAp->text();
  input.boxes.as = LabeledEditAs->text();
  input.boxes.ws = LabeledEditWs->text();
  input.boxes.fo = LabeledEditFo->text();
  input.boxes.fb = LabeledEditFb->text();
  return input;
}

Filter TFormEdit::CommittedFilter() {
  // Rows without a listed type leave the draft here, and the grid with it.
  Filter filter = Draft.Commit(ReadHeader());
  ShowRows();
  return filter;
}

void TFormEdit::CommitEditor() { workspace_.filter = CommittedFilter(); }

void TFormEdit::WorkspaceChanged(unsigned changes) {
  if (changes & DocumentReplaced) RefreshEditor(false);
}

QString TFormEdit::RowHeading(int r) const { return StringGrid1->Cells(0, r); }

void TFormEdit::SetRow(int r, const DraftRow& row) {
  if (r < 1 || r > MaxStages) return;
  Draft.Row(r) = row;
  ShowRow(r);
}

void TFormEdit::DeleteRow(int r) {
  Draft.RemoveRow(r);
  ShowRows();
}

void TFormEdit::CloseGaps() {
  Draft.CloseGaps(HasTypeText);
  ShowRows();
}

void TFormEdit::Apply() {
  CommitEditor();
  workspace_.Announce(FilterEdited);
}

void TFormEdit::Revert() {
  workspace_.RestoreSnapshot();
  RefreshEditor(false);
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
  if (row < 1 || StringGrid1->Col() < 1 || elementDialog_ == nullptr) return;
  SelectedRow = row;
  elementDialog_->OpenOn(row);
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
  workspace_.Announce(FilterEdited);
  if (elementDialog_ != nullptr) elementDialog_->CloseDialog();
  close();
}

void TFormEdit::ButtonCanClick() {
  // The filter, its file and, after a design, the axes as they were when the
  // editor opened.
  workspace_.RestoreSnapshot();
  if (elementDialog_ != nullptr) elementDialog_->CloseDialog();
  close();
}

void TFormEdit::ButtonUpClick() {
  const int selected = SelectedRow;
  if (!(selected > 1 && selected <= Draft.LastFilledRow())) {
    ShowMoveWarning();
    return;
  }
  MoveElement(selected, selected - 1);
}

void TFormEdit::ButtonDownClick() {
  const int selected = SelectedRow;
  if (!(selected > 0 && selected < Draft.LastFilledRow())) {
    ShowMoveWarning();
    return;
  }
  MoveElement(selected, selected + 1);
}

void TFormEdit::ShowMoveWarning() { MessageDlgCentered(MoveWarning, MsgWarning, MbOk, this); }
void TFormEdit::ButtonDesignClick() {
  // The header boxes read as the commit reads them: what the user did not
  // type over keeps its digits.
  const FilterHeader typed = FilterDraft(Draft).Commit(ReadHeader()).header;
  DesignHeader header;
  header.ftype = CodeOfCell(typed.ftype);
  header.rtype = CodeOfCell(typed.rtype);
  header.f = typed.foFc;
  header.fb = typed.fb;
  header.ap = typed.ap;
  header.as = typed.as;
  header.ws = typed.ws;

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
  for (int r = 1; r <= MaxStages; ++r)
    Draft.Row(r) = r <= designed.StageCount() ? RowOfStage(designed.stages[r - 1]) : DraftRow{};
  // The order the design chose, grey in the empty box, which still asks
  // for the smallest order next time.
  if (orderText.isEmpty()) EditOrder->setPlaceholderText(QString::number(result.order));
  workspace_.TakeDesign(CommittedFilter());
}

// The moves work on the draft: stages added, changed or
// deleted there and not yet committed move with it, and the header boxes stay
// as they were typed. Where both grid rows show committed stages (rows
// 1 .. n) the same two stages of the filter change places as well, so that
// the graph drawn afterwards shows the committed stages in their new order;
// the rest of the filter waits for OK, and Cancel returns to the snapshot
// either way.
void TFormEdit::MoveElement(int from, int to) {
  Draft.SwapRows(from, to);
  ShowRow(from);
  ShowRow(to);
  std::vector<Stage>& stages = workspace_.filter.stages;
  if (std::max(from, to) <= static_cast<int>(stages.size()))
    std::swap(stages[from - 1], stages[to - 1]);
  StringGrid1->SetCurrentCell(ColType, to);
  // Selecting the row from code counts as a click on it.
  StringGrid1Click();
  StringGrid1->setFocus();
  workspace_.Announce(FilterEdited);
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
