#pragma once

#include "core/document/FilterDraft.h"
#include "ui/editor/ElementEditing.h"
#include "ui/platform/Window.h"

#include <QWidget>

class QComboBox;
class QLabel;
class QLineEdit;
class QPainter;
class QPushButton;
class TLabeledEdit;
class TStringGrid;
class Workspace;

// The transfer-function editor window: the filter header in two drop-down
// boxes and five edit boxes, the elements in a grid of 30 rows. Modeless,
// hidden until the main window's menu shows it.
//
// It edits a draft of the filter (Draft): the boxes and the grid show it, the
// element dialog changes its rows through ElementRows, and OK, the dialog's
// Draw and a design commit it to the workspace, which the other windows
// follow. Every value keeps its digits until the user types over it.
class TFormEdit : public QWidget, public ElementRows {
  Q_OBJECT

 public:
  explicit TFormEdit(Workspace& workspace);
  ~TFormEdit() override;

  QLabel* Label1;
  QLabel* Label2;
  QComboBox* ComboBoxFtype;
  QComboBox* ComboBoxAt;
  TLabeledEdit* LabeledEditAp;
  TLabeledEdit* LabeledEditAs;
  TLabeledEdit* LabeledEditWs;
  TLabeledEdit* LabeledEditFo;
  TLabeledEdit* LabeledEditFb;
  TStringGrid* StringGrid1;
  QPushButton* ButtonOK;
  QPushButton* ButtonCan;
  QPushButton* ButtonUp;
  QPushButton* ButtonDown;
  QLabel* LabelOrder;
  // The prototype order of a design; empty for the smallest order that
  // meets As at Ws.
  QLineEdit* EditOrder;
  QPushButton* ButtonDesign;

  // The grid row (1..30) of the element last clicked in the grid; 0 until
  // the first click. Grid row r shows stage r.
  int SelectedRow = 0;

  // The filter being edited; the grid shows its rows.
  FilterDraft Draft;

  // The dialog that a double-click on the grid opens; none until the
  // program's windows are wired.
  void SetElementDialog(ElementDialog* dialog) { elementDialog_ = dialog; }

  // Makes the draft the workspace's filter and fills the boxes and the grid
  // from it. With KeepFilterForm false it first takes the Cancel snapshot and
  // takes the filter form from the filter; with true the filter form box
  // keeps its choice.
  void RefreshEditor(bool KeepFilterForm);
  // Reads the header boxes and the draft's rows into the workspace's filter
  // and recounts Order and the stages. Neither refills the window nor
  // redraws.
  void CommitEditor();
  // What a change of the workspace asks of the editor: a loaded filter fills
  // it anew.
  void WorkspaceChanged(unsigned changes);

  // The element rows as the element dialog edits them.
  int StoreRow() const override { return SelectedRow; }
  const DraftRow& Row(int r) const override { return Draft.Row(r); }
  QString RowHeading(int r) const override;
  void SetRow(int r, const DraftRow& row) override;
  void DeleteRow(int r) override;
  void CloseGaps() override;
  void Apply() override;
  void Revert() override;
  QWidget* Window() override { return this; }

  // Life cycle.
  void FormCreate();
  void FormShow();

  // Handlers.
  void ComboBoxFtypeChange();
  void ComboBoxFtypeKeyPress(QObject* sender, Key& key);
  void LabeledEditApKeyDown(QObject* sender, Key& key);
  void LabeledEditApKeyPress(QObject* sender, Key& key);
  void StringGrid1Click();
  void StringGrid1DblClick();
  void StringGrid1DrawCell(QPainter& painter, int col, int row, const QRect& rect, bool selected);
  void ButtonOKClick();
  void ButtonCanClick();
  void ButtonUpClick();
  void ButtonDownClick();
  // Designs the filter the header boxes and the order box describe: fills
  // the grid with its stages, commits, fits the main window's axes and
  // redraws. A description that cannot be designed gets its message and
  // changes nothing.
  void ButtonDesignClick();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void showEvent(QShowEvent* event) override;

 private:
  void BuildControls();
  void SetTabOrder();
  // The label of the fo|fc box and the fb box as filter form code `form`
  // wants them; other codes leave both as they are.
  void ShowFilterFormFields(int form);
  void ShowMoveWarning();
  // The header boxes as a commit reads them.
  HeaderInput ReadHeader() const;
  // The draft committed: the filter its rows and the header boxes give.
  Filter CommittedFilter();
  // Writes the draft's row r, or all of them, into the grid.
  void ShowRow(int r);
  void ShowRows();
  // Exchanges the element of grid row `from` with its neighbour `to`, selects
  // it there and redraws.
  void MoveElement(int from, int to);

  Workspace& workspace_;
  ElementDialog* elementDialog_ = nullptr;
};
