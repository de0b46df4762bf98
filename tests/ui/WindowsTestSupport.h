#pragma once

#include "ui/editor/FormDataIn.h"
#include "ui/editor/FormEdit.h"
#include "ui/main/FormMain.h"
#include "ui/main/Option.h"
#include "ui/main/Windows.h"
#include "ui/platform/FileDialog.h"

#include "core/document/Filter.h"
#include "core/plot/GraphState.h"
#include "core/workspace/Workspace.h"

#include <gtest/gtest.h>

#include <QString>
#include <QTemporaryDir>

#include <memory>
#include <vector>

// Every number of a filter in one list: the header's eight values (order,
// rtype, ftype, foFc, fb, ap, as, ws), then type, H, fo, Q and fn of each
// stage. Two filters are the same when their lists are; a failing comparison
// prints both lists.
inline std::vector<double> FilterCells(const Filter& filter) {
  const FilterHeader& h = filter.header;
  std::vector<double> cells = {h.order, h.rtype, h.ftype, h.foFc, h.fb, h.ap, h.as, h.ws};
  for (const Stage& s : filter.stages) cells.insert(cells.end(), {s.type, s.h, s.fo, s.q, s.fn});
  return cells;
}

// The program's workspace and three windows, made anew for each test, with
// the windows under the names the program gives them.
class ProgramWindowsTest : public ::testing::Test {
 protected:
  void SetUp() override { StartProgram(); }
  void TearDown() override { StopProgram(); }

  // Starts the program (again): a fresh workspace and windows, which read the
  // options file.
  void StartProgram() {
    StopProgram();
    windows = std::make_unique<ProgramWindows>();
    FormMain = windows->main.get();
    FormEdit = windows->edit.get();
    FormDataIn = windows->dataIn.get();
  }
  void StopProgram() {
    windows.reset();
    FormMain = nullptr;
    FormEdit = nullptr;
    FormDataIn = nullptr;
  }

  Workspace& workspace() { return windows->workspace; }
  Filter& filter() { return windows->workspace.filter; }
  FilterHeader& header() { return windows->workspace.filter.header; }
  // Stage k of the filter, numbered from 1 as the editor's grid rows are.
  Stage& StageAt(int k) { return windows->workspace.filter.stages.at(k - 1); }
  int StageCount() { return windows->workspace.filter.StageCount(); }
  QString& currentFile() { return windows->workspace.currentFile; }
  // The view as the last redraw read it.
  PlotView& view() { return windows->workspace.graph.view; }

  std::unique_ptr<ProgramWindows> windows;
  TFormMain* FormMain = nullptr;
  TFormEdit* FormEdit = nullptr;
  TFormDataIn* FormDataIn = nullptr;
};

// The program over a folder of its own: the options file is kept there, and
// no file dialog answer outlives the test.
class ProgramWindowsInFolderTest : public ProgramWindowsTest {
 protected:
  void SetUp() override {
    ASSERT_TRUE(folder.isValid());
    SetOptionsFileOverride(folder.filePath(QStringLiteral("kesto.ini")));
    StartProgram();
  }
  void TearDown() override {
    StopProgram();
    SetFileDialogResponder({});
  }

  QTemporaryDir folder;
};
