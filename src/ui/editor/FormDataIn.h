#pragma once

#include "core/document/FilterDraft.h"
#include "ui/editor/ElementEditing.h"
#include "ui/platform/Window.h"

#include <QWidget>

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class TLabeledEdit;

// The element data dialog: the type and the values H, fo or fa, Q and fn of
// one element. It edits the editor's draft row SelectedRow through the
// editor's ElementRows, never the filter directly. Modeless, hidden until
// the editor's grid opens it.
class TFormDataIn : public QWidget, public ElementDialog {
  Q_OBJECT

 public:
  explicit TFormDataIn(ElementRows& rows);
  ~TFormDataIn() override;

  QGroupBox* GroupBoxData;
  QLabel* Label1;
  QComboBox* ComboBoxType;
  TLabeledEdit* LabeledEditH;
  TLabeledEdit* LabeledEditFo;
  TLabeledEdit* LabeledEditQ;
  TLabeledEdit* LabeledEditFn;
  QPushButton* Button1;
  QPushButton* ButtonOK;
  QPushButton* ButtonDel;
  QPushButton* ButtonCan;

  // Loads the dialog from draft row `row` (1..30): the boxes show the row's
  // cells as the grid does.
  void FillElementDialog(int row);
  // Shows the Q and fn boxes and labels the fo box as the chosen type needs;
  // an empty or unlisted type leaves them as they are.
  void ShowTypeFields();
  // Tests the values and writes them into draft row SelectedRow, then closes
  // the gaps. A failing test warns and ends the store where it stands. A box
  // that still shows the text it was filled with keeps the row's exact value.
  void StoreElementRow();
  // StoreElementRow, then the editor's commit and the redraw.
  void ApplyElement();
  // Removes draft row `row` (1..30), moving the rows below it up.
  void DeleteGridRow(int row);
  // Removes the empty rows that lie above a filled one.
  void CloseGridGaps();

  // ElementDialog: what the editor's grid asks of the dialog.
  void OpenOn(int row) override;
  void CloseDialog() override { close(); }

  // Life cycle.
  void FormCreate();
  void FormShow();

  // Handlers.
  void ComboBoxTypeChange();
  void ComboBoxTypeKeyPress(QObject* sender, Key& key);
  void LabeledEditHKeyDown(QObject* sender, Key& key);
  void LabeledEditHKeyPress(QObject* sender, Key& key);
  void Button1Click();
  void ButtonOKClick();
  void ButtonDelClick();
  void ButtonCanClick();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void showEvent(QShowEvent* event) override;

 private:
  void BuildControls();
  void SetTabOrder();
  void Warn(const QString& text);
  // The value of a box at a store: the row's exact value while the box shows
  // the text it was filled with, else the text read (NaN when no number).
  double BoxValue(const QLineEdit* box, int column) const;

  ElementRows& rows_;
  // The row the boxes were filled from, and the texts they were filled with.
  DraftRow filledRow_;
  QString filledTexts_[GridCols];
};
