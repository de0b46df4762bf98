/*
 * The element dialog edits one row of the editor's draft through ElementRows. FillElementDialog
 * copies a row into the type box and four value boxes and remembers both the row and its texts.
 * StoreElementRow writes the boxes back into the row chosen by StoreRow, one cell at a time, and
 * stops at the first value it refuses. Draw and Enter then ask the editor to apply the draft, OK
 * only stores, and Cancel reverts the filter. Key presses in the boxes reach their handlers
 * through eventFilter.
 */
#include "ui/editor/FormDataIn.h"

#include "core/document/Codes.h"
#include "core/document/StageTypes.h"
#include "core/text/NumberText.h"
#include "ui/editor/EditorSupport.h"
#include "ui/editor/LabeledEdit.h"
#include "ui/platform/MessageDlg.h"
#include "ui/platform/Window.h"

#include <QComboBox>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QShowEvent>

#include <cmath>

namespace {

// The type at a position of the type list (0 .. 7).
const StageTypeInfo& TypeAt(int p) { return StageTypeTable[p]; }

// Every button gets the same 50×25 size at the given position.
QPushButton* MakeButton(QWidget* parent, const char* name, const QString& caption,
                        const QString& hint, int left, int top) {
  auto* button = new QPushButton(caption, parent);
  button->setObjectName(QLatin1String(name));
  button->setGeometry(left, top, 50, 25);
  button->setToolTip(hint);
  // Enter in a box does what its key handlers say, never presses a button.
  button->setAutoDefault(false);
  button->setDefault(false);
  return button;
}

}  // namespace

// A dialog-type window: owned by the main window (BelongToMainWindow), it has
// no task-bar button of its own. It stays modeless.
TFormDataIn::TFormDataIn(ElementRows& rows) : QWidget(nullptr, Qt::Dialog), rows_(rows) {
  setObjectName(QStringLiteral("FormDataIn"));
  setWindowTitle(QStringLiteral("Data modify"));
  // The designed client area; FormCreate fits it to the buttons.
  resize(448, 130);
  // The controls must exist before the tab order is chained and before FormCreate reads the Cancel
  // button's geometry.
  BuildControls();
  SetTabOrder();
  RunGuarded([this] { FormCreate(); });
  // Centred on every show, and again once the window manager has framed it.
  new OpeningPlacement(this, [this] { RunGuarded([this] { FormShow(); }); });
}

TFormDataIn::~TFormDataIn() = default;

void TFormDataIn::BuildControls() {
  GroupBoxData = new QGroupBox(QStringLiteral(" 伝達関数 "), this);
  GroupBoxData->setObjectName(QStringLiteral("GroupBoxData"));
  GroupBoxData->setGeometry(8, 8, 425, 65);

  Label1 = new QLabel(QStringLiteral("Type"), GroupBoxData);
  Label1->setObjectName(QStringLiteral("Label1"));
  Label1->move(48, 17);
  Label1->adjustSize();

  ComboBoxType = new QComboBox(GroupBoxData);
  ComboBoxType->setObjectName(QStringLiteral("ComboBoxType"));
  ComboBoxType->setGeometry(24, 32, 95, 21);
  ComboBoxType->setFont(FixedPitchFont());
  ComboBoxType->setEditable(true);
  ComboBoxType->setInsertPolicy(QComboBox::NoInsert);
  ComboBoxType->addItems(ElementTypeItems());
  ComboBoxType->setCurrentIndex(0);

  auto labeled = [this](const char* name, const QString& label, int left) {
    auto* edit = new TLabeledEdit(GroupBoxData, QLatin1String(name), label);
    edit->setFont(FixedPitchFont());
    edit->SetBounds(left, 32, 70, 21);
    // The dialog filters each value box's keys, which routes arrows and Enter to the key handlers.
    edit->installEventFilter(this);
    return edit;
  };
  LabeledEditH = labeled("LabeledEditH", QStringLiteral("     H"), 120);
  LabeledEditFo = labeled("LabeledEditFo", QStringLiteral("     fo"), 192);
  LabeledEditQ = labeled("LabeledEditQ", QStringLiteral("     Q"), 264);
  LabeledEditFn = labeled("LabeledEditFn", QStringLiteral("     fn"), 336);

  Button1 =
      MakeButton(this, "Button1", QStringLiteral("Draw"), QStringLiteral("グラフを更新"), 32, 88);
  ButtonOK = MakeButton(this, "ButtonOK", QStringLiteral("OK"),
                        QStringLiteral("データを確定して閉じる"), 264, 88);
  ButtonDel = MakeButton(this, "ButtonDel", QStringLiteral("Delete"),
                         QStringLiteral("このエレメントを削除する"), 324, 88);
  ButtonCan = MakeButton(this, "ButtonCan", QStringLiteral("Cancel"),
                         QStringLiteral("変更取り消し"), 384, 88);

  // Typing or choosing a type re-runs ShowTypeFields at once.
  ConnectGuarded(ComboBoxType, &QComboBox::editTextChanged, this, [this] { ComboBoxTypeChange(); });
  ComboBoxType->installEventFilter(this);
  ConnectGuarded(Button1, &QPushButton::clicked, this, [this] { Button1Click(); });
  ConnectGuarded(ButtonOK, &QPushButton::clicked, this, [this] { ButtonOKClick(); });
  ConnectGuarded(ButtonDel, &QPushButton::clicked, this, [this] { ButtonDelClick(); });
  ConnectGuarded(ButtonCan, &QPushButton::clicked, this, [this] { ButtonCanClick(); });
}

void TFormDataIn::SetTabOrder() {
  const QList<QWidget*> order = {ComboBoxType, LabeledEditH,  LabeledEditFo,
                                 LabeledEditQ, LabeledEditFn, ButtonOK,
                                 ButtonCan,    ButtonDel,     Button1};
  // Each control is chained to the next in the list, from the type box through to Draw.
  for (qsizetype i = 0; i + 1 < order.size(); ++i) setTabOrder(order[i], order[i + 1]);
}

void TFormDataIn::FormCreate() {
  // The dialog may be made smaller than its buttons need, never larger.
  setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
  // With Cancel at (384, 88) and 50×25, the client area becomes 444×123, and that size becomes the
  // maximum.
  resize(ButtonCan->x() + ButtonCan->width() + 10, ButtonCan->y() + ButtonCan->height() + 10);
  setMaximumSize(size());
}

void TFormDataIn::FormShow() {
  const QRect over = rows_.Window()->frameGeometry();
  const QRect own = frameGeometry();
  // Centres the frame on the editor's frame: an 800-wide editor at x 100 and a 460-wide dialog
  // give x 100 + 400 - 230 = 270.
  move(over.left() + over.width() / 2 - own.width() / 2,
       over.top() + over.height() / 2 - own.height() / 2);
}

void TFormDataIn::ShowTypeFields() {
  const int p = ElementTypePosition(ComboBoxType->currentText());
  // A text that is not a type leaves the fields as they were.
  if (p < 0) return;
  const StageTypeInfo& type = TypeAt(p);
  LabeledEditQ->setVisible(type.usesQ);
  LabeledEditFn->setVisible(type.usesFn);
  // First-order types label the frequency box "fa"; all others label it "fo".
  LabeledEditFo->SetLabelText(type.order == 1 ? QStringLiteral("     fa")
                                              : QStringLiteral("     fo"));
}

void TFormDataIn::OpenOn(int row) {
  FillElementDialog(row);
  show();
  raise();
  activateWindow();
}

void TFormDataIn::FillElementDialog(int row) {
  // An out-of-range row leaves the previous contents; OpenOn still shows the dialog.
  if (row < 1 || row > MaxStages) return;
  filledRow_ = rows_.Row(row);
  // The texts are kept as the grid would show them, so BoxValue can tell which boxes the user left
  // unchanged.
  for (int col = ColType; col <= ColFn; ++col) filledTexts_[col] = CellText(filledRow_, col);
  GroupBoxData->setTitle(QStringLiteral(" 伝達関数 ") + rows_.RowHeading(row).trimmed());
  SetComboText(ComboBoxType, filledTexts_[ColType]);
  LabeledEditH->setText(filledTexts_[ColH]);
  LabeledEditFo->setText(filledTexts_[ColFo]);
  LabeledEditQ->setText(filledTexts_[ColQ]);
  LabeledEditFn->setText(filledTexts_[ColFn]);
  ShowTypeFields();
}

// An unchanged, non-empty box returns the stored number itself, so a value whose text is rounded
// keeps its full precision. An edited box, or one whose stored cell is empty, is parsed.
double TFormDataIn::BoxValue(const QLineEdit* box, int column) const {
  const QString text = box->text();
  if (!text.isEmpty() && text == filledTexts_[column]) {
    // The table pairs column indexes 2 to 5 with h, fo, q and fn.
    const std::optional<double>* kept[] = {nullptr,        nullptr,       &filledRow_.h,
                                           &filledRow_.fo, &filledRow_.q, &filledRow_.fn};
    if (*kept[column]) return **kept[column];
  }
  return ParseEng(text);
}

void TFormDataIn::StoreElementRow() {
  const int r = rows_.StoreRow();
  // Rows outside 1 .. GridRows - 1 are not written at all.
  if (r < 1 || r >= GridRows) return;
  const QString typeText = ComboBoxType->currentText();
  const int p = ElementTypePosition(typeText);

  // Only the eight types make a stage: a blank text and one that is not an
  // item are both refused before anything is written.
  if (typeText.trimmed().isEmpty() || p < 0) {
    Warn(QStringLiteral("Type を指定すること"));
    return;
  }
  // Each value is written before it is tested, so the row shows what failed.
  DraftRow row = rows_.Row(r);
  const auto store = [&](std::optional<double> DraftRow::*cell, double value) {
    // A NaN value stores an empty cell. SetRow runs after each cell, so the grid shows every step.
    row.*cell = std::isnan(value) ? std::nullopt : std::optional<double>(value);
    rows_.SetRow(r, row);
  };
  row.type = typeText;
  rows_.SetRow(r, row);

  const double h = BoxValue(LabeledEditH, ColH);
  store(&DraftRow::h, h);
  // Only negative values are refused here. NaN compares false, so text without a value passes as
  // an empty cell, and zero passes as well.
  if (h < 0) {
    Warn(QStringLiteral("H > 0 であること"));
    return;
  }

  const double fo = BoxValue(LabeledEditFo, ColFo);
  store(&DraftRow::fo, fo);
  if (fo < 0) {
    Warn(TypeAt(p).order == 1 ? QStringLiteral("fa > 0 であること")
                              : QStringLiteral("fo > 0 であること"));
    return;
  }

  if (!TypeAt(p).usesQ) {
    // Types without Q or fn get those cells cleared, so old values do not linger.
    store(&DraftRow::q, NAN);
  } else {
    const double q = BoxValue(LabeledEditQ, ColQ);
    store(&DraftRow::q, q);
    if (q < 0) {
      Warn(QStringLiteral("Q > 0 であること"));
      return;
    }
  }

  if (TypeAt(p).usesFn) {
    const double fn = BoxValue(LabeledEditFn, ColFn);
    store(&DraftRow::fn, fn);
    if (fn < 0) {
      Warn(QStringLiteral("fn > 0 であること"));
      return;
    }
  } else {
    store(&DraftRow::fn, NAN);
  }

  // Gaps are closed only after all cells have passed.
  CloseGridGaps();
}

void TFormDataIn::ApplyElement() {
  StoreElementRow();
  // Apply runs whether or not StoreElementRow warned, so the graph shows the row as far as it was
  // written.
  rows_.Apply();
}

void TFormDataIn::DeleteGridRow(int row) { rows_.DeleteRow(row); }

void TFormDataIn::CloseGridGaps() { rows_.CloseGaps(); }

void TFormDataIn::ComboBoxTypeChange() { ShowTypeFields(); }

void TFormDataIn::ComboBoxTypeKeyPress(QObject*, Key& key) {
  // Enter in the type box is swallowed, so it neither moves focus nor applies.
  if (key == Key::Enter) key = Key::None;
}

void TFormDataIn::LabeledEditHKeyDown(QObject* sender, Key& key) {
  // This handler serves all four boxes. Up in the first box and Down or Enter in the last are
  // dropped, so focus does not leave the row of boxes; StepFocus then moves focus by the key that
  // is left.
  if (sender == LabeledEditH && key == Key::Up) key = Key::None;
  if (sender == LabeledEditFn && (key == Key::Down || key == Key::Enter)) key = Key::None;
  StepFocus(this, key);
}

void TFormDataIn::LabeledEditHKeyPress(QObject*, Key& key) {
  if (key != Key::Enter) return;
  key = Key::None;
  // Enter in any value box stores and applies in one step.
  ApplyElement();
}

void TFormDataIn::Button1Click() { ApplyElement(); }

void TFormDataIn::ButtonOKClick() {
  // OK stores without applying, and it closes even after a warning.
  StoreElementRow();
  close();
}

void TFormDataIn::ButtonDelClick() {
  if (MessageDlgCentered(QStringLiteral("削除してもよろしいですか?"), MsgConfirmation, MbYes | MbNo,
                         this) != Answer::Yes)
    return;
  // The stored row is removed, and the rows below it move up.
  DeleteGridRow(rows_.StoreRow());
  close();
}

void TFormDataIn::ButtonCanClick() {
  // Cancel returns the whole filter to its state when the editor opened, not just this row.
  rows_.Revert();
  close();
}

void TFormDataIn::Warn(const QString& text) { MessageDlgCentered(text, MsgWarning, MbOk, this); }

bool TFormDataIn::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::KeyPress) {
    auto* keyEvent = static_cast<QKeyEvent*>(event);
    const bool enter = IsEnterCharacter(keyEvent);
    if (qobject_cast<TLabeledEdit*>(watched) != nullptr) {
      // Key-down first; then, for Enter, the character handler of the same box.
      Key key = KeyOf(keyEvent);
      RunGuarded([&] { LabeledEditHKeyDown(watched, key); });
      // The event counts as consumed when either handler set its key to None.
      bool consumed = key == Key::None;
      if (enter) {
        Key character = Key::Enter;
        RunGuarded([&] { LabeledEditHKeyPress(watched, character); });
        consumed = consumed || character == Key::None;
      }
      return consumed;
    }
    if (watched == ComboBoxType && enter) {
      Key character = Key::Enter;
      RunGuarded([&] { ComboBoxTypeKeyPress(watched, character); });
      return character == Key::None;
    }
  }
  return QWidget::eventFilter(watched, event);
}

void TFormDataIn::showEvent(QShowEvent* event) {
  // Only shows from code tie the window, because by then its native window exists.
  if (!event->spontaneous()) BelongToMainWindow(this);
  QWidget::showEvent(event);
}
