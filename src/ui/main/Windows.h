#pragma once

#include "core/workspace/Workspace.h"

#include <QStringList>

#include <memory>

class AnalysisWindow;
class TFormDataIn;
class TFormEdit;
class TFormMain;

// The program's workspace and its three windows, created in the order main
// window, editor, element dialog; each lives until the set is destroyed.
// Each window knows the workspace and follows its announcements; none knows
// another window. The set wires them: the main window's menu opens the
// editor, the editor's grid opens the element dialog, which edits the
// editor's rows, and the other two close with the main window.
struct ProgramWindows {
  ProgramWindows();
  ~ProgramWindows();
  ProgramWindows(const ProgramWindows&) = delete;
  ProgramWindows& operator=(const ProgramWindows&) = delete;

  Workspace workspace;

  std::unique_ptr<TFormMain> main;
  std::unique_ptr<TFormEdit> edit;
  std::unique_ptr<TFormDataIn> dataIn;
  std::unique_ptr<AnalysisWindow> analysis;
};

// The file named on the command line: the first argument after the
// program's name that is not an option (one that starts with "-"; after
// "--" every argument is a name). Empty when there is none.
QString FileArgument(const QStringList& arguments);

// Shows the main window and, once it is on screen, loads the file the
// command line names as a load from the menu does; without one the window
// starts empty.
void ShowProgram(ProgramWindows& windows, const QStringList& arguments);
