#include "ui/main/Windows.h"

#include "ui/analysis/AnalysisWindow.h"
#include "ui/editor/FormDataIn.h"
#include "ui/editor/FormEdit.h"
#include "ui/main/FormMain.h"
#include "ui/platform/MessageDlg.h"

#include <QFileInfo>
#include <QTimer>

ProgramWindows::ProgramWindows() {
  main = std::make_unique<TFormMain>(workspace);
  edit = std::make_unique<TFormEdit>(workspace);
  dataIn = std::make_unique<TFormDataIn>(*edit);
  analysis = std::make_unique<AnalysisWindow>(workspace);

  TFormMain* mainWindow = main.get();
  TFormEdit* editor = edit.get();
  TFormDataIn* dialog = dataIn.get();
  workspace.Follow([mainWindow](unsigned changes) { mainWindow->WorkspaceChanged(changes); });
  workspace.Follow([editor](unsigned changes) { editor->WorkspaceChanged(changes); });
  AnalysisWindow* analysisWindow = analysis.get();
  workspace.Follow(
      [analysisWindow](unsigned changes) { analysisWindow->WorkspaceChanged(changes); });
  QObject::connect(mainWindow, &TFormMain::AnalysisRequested, analysisWindow, [analysisWindow] {
    RunGuarded([analysisWindow] { analysisWindow->ShowWindow(); });
  });
  editor->SetElementDialog(dialog);

  QObject::connect(mainWindow, &TFormMain::EditRequested, editor, [editor] {
    RunGuarded([editor] {
      // The refresh takes the editor's snapshot of the filter for its Cancel.
      editor->RefreshEditor(false);
      editor->show();
      editor->raise();
      editor->activateWindow();
    });
  });
  QObject::connect(mainWindow, &TFormMain::Closing, editor, [editor, dialog, analysisWindow] {
    editor->close();
    dialog->close();
    analysisWindow->close();
  });
}

ProgramWindows::~ProgramWindows() {
  workspace.StopFollowing();
  // The dialogs go before the main window that calls them.
  analysis.reset();
  dataIn.reset();
  edit.reset();
  main.reset();
}

QString FileArgument(const QStringList& arguments) {
  bool options = true;
  for (qsizetype i = 1; i < arguments.size(); ++i) {
    const QString& argument = arguments[i];
    if (options && argument == QLatin1String("--")) {
      options = false;
      continue;
    }
    if (options && argument.startsWith(QLatin1Char('-'))) continue;
    if (!argument.isEmpty()) return argument;
  }
  return {};
}

void ShowProgram(ProgramWindows& windows, const QStringList& arguments) {
  windows.main->show();
  const QString file = FileArgument(arguments);
  if (file.isEmpty()) return;
  // After the window is up, so that a message about the file shows over it.
  const QString path = QFileInfo(file).absoluteFilePath();
  TFormMain* mainWindow = windows.main.get();
  QTimer::singleShot(0, mainWindow, [mainWindow, path] {
    RunGuarded([&] { mainWindow->LoadTransferFile(path); });
  });
}
