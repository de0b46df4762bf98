#pragma once

#include "core/document/Filter.h"
#include "core/plot/Axes.h"
#include "core/plot/Canvas.h"
#include "core/plot/GraphState.h"
#include "core/plot/PlotView.h"

#include <QString>

#include <functional>
#include <vector>

// The graph bitmap of the main window.
constexpr int GraphImageWidth = 766;
constexpr int GraphImageHeight = 434;

// What a caller adds to the steps of a load (Workspace::Load). The window
// shows its messages and refreshes the editor; kesto-plot writes its messages
// to standard error and applies its options to the fitted axes.
class LoadObserver {
 public:
  virtual ~LoadObserver() = default;
  // Before the file is read: the window lets the closed dialog vanish.
  virtual void BeforeRead() {}
  // The file had more than 30 stage lines; the first 30 are loaded.
  virtual void TooManyStages() {}
  // The filter has been replaced by the file's. Returning false ends the
  // load here (the filter stays replaced).
  virtual bool FilterReplaced() { return true; }
  // The automatic limits have been written into the workspace's controls.
  virtual void AxesFitted() {}
};

enum class LoadOutcome {
  NoPath,      // an empty path: nothing read, nothing said; the file is
               // forgotten and the total curve selected
  Unreadable,  // the file is missing, unreadable or has no header line; nothing changed
  Loaded,      // read, fitted and drawn
  Stopped,     // the observer ended the load after the filter was replaced
  Failed,      // read, but an error ended the fit or the redraw
};

// Where a failed load stopped.
enum class LoadStep { Fit, Redraw };

struct LoadResult {
  LoadOutcome outcome = LoadOutcome::NoPath;
  bool tooManyStages = false;
  LoadStep failedStep = LoadStep::Fit;
  QString error;  // the message of the error that ended a failed load
};

// What changed in a workspace, as it tells the windows that follow it. One
// announcement may carry several; a window brings itself up to date once.
enum WorkspaceChange : unsigned {
  // The filter changed in place: a commit of the editor, a move, a Cancel.
  FilterEdited = 1u << 0,
  // A load replaced the filter: the editor fills itself anew and takes its
  // snapshot. The load draws the graph itself.
  DocumentReplaced = 1u << 1,
  // The document's file changed, and with it the graph's title.
  TitleChanged = 1u << 2,
  // The filter's frequencies changed as a whole (a design): the axes are
  // fitted to it as after a load.
  AxesToFit = 1u << 3,
  // The axis limit texts of the controls were put back (a Cancel after a
  // design): the boxes show them again.
  LimitsRestored = 1u << 4,
};
using WorkspaceListener = std::function<void(unsigned changes)>;

// Everything the program shows and edits: the filter and the file it came
// from, the axis controls and the view read from them, the graph bitmap with
// the stage values of its last redraw, and the editor's Cancel snapshot. The
// window, kesto-plot and the benchmarks load and draw through it alike.
class Workspace {
 public:
  explicit Workspace(int graphWidth = GraphImageWidth, int graphHeight = GraphImageHeight);

  Filter filter;
  // The file the filter was last loaded from; empty at start-up and from the
  // start of every load until it succeeds.
  QString currentFile;
  // The axis limit texts and switches as the user set them; every redraw
  // reads them anew.
  ViewControls controls;
  // The view, stage values and cross-hair of the last redraw.
  GraphState graph;
  // The editor's snapshot for its Cancel, taken when the editor opens and
  // at every load: the filter, its file and the axis limits. A Cancel puts
  // the limits back only when a design fitted the axes since.
  Filter savedFilter;
  QString savedFile;
  ViewControls savedControls;
  bool axesFittedSinceSnapshot = false;
  // The filter as it was last loaded or saved; the program asks before it
  // closes on any other.
  Filter cleanFilter;
  // The graph's bitmap.
  Canvas canvas;
  // Shows the graph's own messages (a logarithmic axis at 0 Hz); none drops them.
  GraphMessageFn graphMessage;

  // The full redraw with the title of fileName; it brings back a readout
  // that an error had switched off.
  void Redraw(const QString& fileName);
  // Redraw with the title of the current file.
  void Redraw() { Redraw(currentFile); }
  // Only the frame, grid, labels and title, for the empty graph at start-up.
  void PrepareGraph(const QString& fileName);

  // Reads a transfer file and shows it: the total curve selected, the
  // automatic limits written into the controls, the redraw. A file that
  // cannot be read leaves everything as it was.
  LoadResult Load(const QString& path, LoadObserver& observer);
  LoadResult Load(const QString& path);

  void TakeSnapshot();
  // Returns to the snapshot and announces what that changed.
  void RestoreSnapshot();

  // The windows follow the workspace: each listener hears every
  // announcement, in the order they were added.
  void Follow(WorkspaceListener listener) { listeners_.push_back(std::move(listener)); }
  void StopFollowing() { listeners_.clear(); }
  void Announce(unsigned changes);

  // A filter that the editor designed replaces the one shown: it belongs to
  // no file yet, so the title goes, and the axes are fitted to it.
  void TakeDesign(const Filter& designed);
  // The filter was saved to `path`: it is the document's file from now on.
  void Saved(const QString& path);
  // Whether the filter differs from the one last loaded or saved.
  bool Modified() const { return filter != cleanFilter; }

 private:
  std::vector<WorkspaceListener> listeners_;
};
