#pragma once

#include "core/document/FilterDraft.h"

class QWidget;

// What the element dialog edits: the element rows of the editor's draft,
// through the editor. The dialog knows the editor only as this.
class ElementRows {
 public:
  virtual ~ElementRows() = default;

  // The grid row (1 .. MaxStages) the dialog stores into; 0 for none.
  virtual int StoreRow() const = 0;
  // The draft's row r (1 .. MaxStages), and its text in the grid's heading
  // column.
  virtual const DraftRow& Row(int r) const = 0;
  virtual QString RowHeading(int r) const = 0;
  // Replaces row r of the draft; the grid shows it at once.
  virtual void SetRow(int r, const DraftRow& row) = 0;
  // Removes row r, moving the rows below it up.
  virtual void DeleteRow(int r) = 0;
  // Removes the empty rows that lie above a row with a type.
  virtual void CloseGaps() = 0;
  // The editor's header and rows into the filter, and the graph follows.
  virtual void Apply() = 0;
  // Back to the filter as it was when the editor opened; the editor shows it.
  virtual void Revert() = 0;
  // The window the dialog is centred over.
  virtual QWidget* Window() = 0;
};

// The element dialog as the editor opens and closes it.
class ElementDialog {
 public:
  virtual ~ElementDialog() = default;

  // Loads the dialog from grid row r and shows it (again) in front.
  virtual void OpenOn(int r) = 0;
  virtual void CloseDialog() = 0;
};
