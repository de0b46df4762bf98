#include "core/workspace/Workspace.h"

#include "core/document/TransferFile.h"
#include "core/plot/AutoScale.h"
#include "core/plot/Curves.h"

#include <exception>

Workspace::Workspace(int graphWidth, int graphHeight) : canvas(graphWidth, graphHeight) {}

void Workspace::Redraw(const QString& fileName) {
  graph.crossHair.busy = false;
  RedrawGraph(canvas, graph, filter, controls, fileName, graphMessage);
}

void Workspace::PrepareGraph(const QString& fileName) {
  graph.crossHair.lineX = 0;
  graph.crossHair.lineY = 0;
  ::PrepareGraph(canvas, graph.view, controls, fileName, graphMessage);
}

void Workspace::TakeSnapshot() {
  savedFilter = filter;
  savedFile = currentFile;
  savedControls = controls;
  axesFittedSinceSnapshot = false;
}

void Workspace::RestoreSnapshot() {
  unsigned changes = FilterEdited;
  filter = savedFilter;
  if (currentFile != savedFile) {
    currentFile = savedFile;
    changes |= TitleChanged;
  }
  if (axesFittedSinceSnapshot) {
    controls.levelMax = savedControls.levelMax;
    controls.levelMin = savedControls.levelMin;
    controls.delayMax = savedControls.delayMax;
    controls.delayMin = savedControls.delayMin;
    controls.freqEnd = savedControls.freqEnd;
    controls.freqStart = savedControls.freqStart;
    axesFittedSinceSnapshot = false;
    changes |= LimitsRestored;
  }
  Announce(changes);
}

void Workspace::Announce(unsigned changes) {
  if (changes & AxesToFit) axesFittedSinceSnapshot = true;
  // A listener may add another; those hear the next announcement.
  const std::vector<WorkspaceListener> listeners = listeners_;
  for (const WorkspaceListener& listener : listeners) listener(changes);
}

void Workspace::TakeDesign(const Filter& designed) {
  filter = designed;
  currentFile.clear();
  Announce(FilterEdited | TitleChanged | AxesToFit);
}

void Workspace::Saved(const QString& path) {
  cleanFilter = filter;
  if (currentFile == path) return;
  currentFile = path;
  Announce(TitleChanged);
}

LoadResult Workspace::Load(const QString& path) {
  LoadObserver silent;
  return Load(path, silent);
}

LoadResult Workspace::Load(const QString& path, LoadObserver& observer) {
  LoadResult result;
  if (path.isEmpty()) {
    graph.view.selectedCurve = 0;
    currentFile.clear();
    return result;
  }
  observer.BeforeRead();
  TransferFileContent content = ReadTransferFile(path);
  if (!content.ok) {
    graph.crossHair.busy = false;
    result.outcome = LoadOutcome::Unreadable;
    return result;
  }
  graph.view.selectedCurve = 0;
  currentFile.clear();
  filter = std::move(content.filter);
  cleanFilter = filter;
  TakeSnapshot();
  result.tooManyStages = content.tooManyStages;
  result.outcome = LoadOutcome::Loaded;
  try {
    if (content.tooManyStages) observer.TooManyStages();
    Announce(DocumentReplaced);
    if (!observer.FilterReplaced()) {
      result.outcome = LoadOutcome::Stopped;
      return result;
    }
    result.failedStep = LoadStep::Fit;
    AutoScaleAxes(filter, graph.view, controls);
    observer.AxesFitted();
    result.failedStep = LoadStep::Redraw;
    Redraw(path);
    currentFile = path;
    // The snapshot taken above belongs to this file.
    savedFile = path;
  } catch (const std::exception& error) {
    result.outcome = LoadOutcome::Failed;
    result.error = QString::fromUtf8(error.what());
  }
  graph.crossHair.busy = false;
  return result;
}
