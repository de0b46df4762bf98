#include "core/workspace/Workspace.h"

#include "core/document/TransferFile.h"
#include "core/plot/AutoScale.h"
#include "core/plot/Curves.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QStringList>
#include <QTemporaryDir>

namespace {

QString Fixture(const char* name) {
  return QStringLiteral(KESTO_TEST_DATA_DIR "/transfer/") + QLatin1String(name);
}

// Records the steps of a load; FilterReplaced answers `proceed`.
class RecordingObserver : public LoadObserver {
 public:
  explicit RecordingObserver(bool proceed = true) : proceed_(proceed) {}
  void BeforeRead() override { steps << "read"; }
  void TooManyStages() override { steps << "too many"; }
  bool FilterReplaced() override {
    steps << "replaced";
    return proceed_;
  }
  void AxesFitted() override { steps << "fitted"; }

  QStringList steps;

 private:
  bool proceed_;
};

// The controls as a user left them, different from anything a fit writes.
ViewControls UserControls() {
  ViewControls controls;
  controls.freqStart = "20";
  controls.freqEnd = "20k";
  controls.levelMin = "-80";
  controls.levelMax = "30";
  controls.delayMin = "1m";
  controls.delayMax = "5m";
  controls.mode = DisplayMode::Individual;
  return controls;
}

bool SameControls(const ViewControls& a, const ViewControls& b) {
  return a.freqStart == b.freqStart && a.freqEnd == b.freqEnd && a.levelMin == b.levelMin &&
         a.levelMax == b.levelMax && a.delayMin == b.delayMin && a.delayMax == b.delayMax &&
         a.amplitude == b.amplitude && a.logScale == b.logScale && a.mode == b.mode;
}

// A workspace showing a two-stage filter from an earlier load, with the
// second stage's curve selected.
class WorkspaceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir.isValid());
    workspace.filter = FilterOf({{3, 1, 500, 0.7071, 0}, {7, 2, 2000, 0, 0}});
    workspace.controls = UserControls();
    workspace.currentFile = QStringLiteral("/earlier/filter.csv");
    workspace.graph.view.selectedCurve = 2;
    workspace.Redraw();
    before = workspace.canvas.image().copy();
  }

  // A transfer file with these lines after the two title lines.
  QString File(const char* name, const QByteArray& lines) {
    const QString path = dir.filePath(QLatin1String(name));
    EXPECT_TRUE(
        WriteBytes(path, "Order,Rtype,Ftype,fo|fc,fb,n,Ap,As,Ws\r\nType,H,fo|fa,Q,fn\r\n" + lines));
    return path;
  }

  // The picture a redraw of the workspace's filter and controls gives.
  QImage Redrawn(const QString& fileName) {
    Canvas canvas(GraphImageWidth, GraphImageHeight);
    GraphState graph;
    graph.view.selectedCurve = workspace.graph.view.selectedCurve;
    RedrawGraph(canvas, graph, workspace.filter, workspace.controls, fileName);
    return canvas.image().copy();
  }

  QTemporaryDir dir;
  Workspace workspace;
  QImage before;
};

TEST_F(WorkspaceTest, AnUnreadableFileChangesNothing) {
  const Filter filter = workspace.filter;
  for (const QString& path : {Fixture("no-such-file.csv"), Fixture("title-lines-only.csv"),
                              QStringLiteral(KESTO_TEST_DATA_DIR)}) {
    SCOPED_TRACE(path.toStdString());
    RecordingObserver observer;
    const LoadResult result = workspace.Load(path, observer);
    EXPECT_EQ(result.outcome, LoadOutcome::Unreadable);
    EXPECT_FALSE(result.tooManyStages);
    EXPECT_EQ(observer.steps, QStringList{"read"});
    EXPECT_EQ(workspace.filter, filter);
    EXPECT_EQ(workspace.currentFile, QStringLiteral("/earlier/filter.csv"));
    EXPECT_TRUE(SameControls(workspace.controls, UserControls()));
    EXPECT_EQ(workspace.graph.view.selectedCurve, 2);
    EXPECT_EQ(workspace.graph.StageCount(), 2);
    EXPECT_EQ(workspace.canvas.image(), before);
  }
  // An empty path reads nothing and says nothing, but forgets the file.
  RecordingObserver observer;
  EXPECT_EQ(workspace.Load(QString(), observer).outcome, LoadOutcome::NoPath);
  EXPECT_TRUE(observer.steps.isEmpty());
  EXPECT_EQ(workspace.filter, filter);
  EXPECT_TRUE(workspace.currentFile.isEmpty());
  EXPECT_EQ(workspace.canvas.image(), before);
}

TEST_F(WorkspaceTest, ALoadSelectsTheTotalFitsTheAxesAndDraws) {
  const QString path = Fixture("plain-three-stages.csv");
  RecordingObserver observer;
  workspace.graph.crossHair.busy = true;
  const LoadResult result = workspace.Load(path, observer);
  EXPECT_EQ(result.outcome, LoadOutcome::Loaded);
  EXPECT_FALSE(result.tooManyStages);
  EXPECT_TRUE(result.error.isEmpty());
  EXPECT_EQ(observer.steps, QStringList({"read", "replaced", "fitted"}));

  EXPECT_EQ(workspace.filter, ReadTransferFile(path).filter);
  EXPECT_EQ(workspace.currentFile, path);
  EXPECT_EQ(workspace.graph.view.selectedCurve, 0);
  EXPECT_FALSE(workspace.graph.crossHair.busy);
  // The 5th-order low-pass at 1 kHz: 100 Hz .. 12 kHz, -50 .. 10 dB; the
  // lower delay limit and the switches stay as the user set them.
  ViewControls fitted = UserControls();
  PlotView view;
  AutoScaleAxes(workspace.filter, view, fitted);
  EXPECT_EQ(fitted.freqStart, QStringLiteral("100.0000 "));
  EXPECT_EQ(fitted.freqEnd, QStringLiteral("12.0000k"));
  EXPECT_EQ(fitted.levelMin, QStringLiteral("-50.0000 "));
  EXPECT_EQ(fitted.levelMax, QStringLiteral("10.0000 "));
  EXPECT_TRUE(SameControls(workspace.controls, fitted));
  EXPECT_EQ(workspace.controls.delayMin, QStringLiteral("1m"));
  EXPECT_EQ(workspace.controls.mode, DisplayMode::Individual);

  // Drawn with the fitted limits and the file's title; the graph keeps the
  // view and the stages of that redraw.
  EXPECT_NE(workspace.canvas.image(), before);
  EXPECT_EQ(workspace.canvas.image(), Redrawn(path));
  EXPECT_EQ(workspace.graph.StageCount(), 3);
  EXPECT_EQ(workspace.graph.view.freqEnd, 12000.0);
}

TEST_F(WorkspaceTest, AFailedFitKeepsTheFilterAndForgetsTheFile) {
  // A high-pass whose stage has fa = 0: the fit divides by zero at 10 kHz
  // before it writes a box.
  const QString path = File("fa-zero.csv", "1,1,2,1000,0,1,1,40,2\r\n1,1,0,0,0\r\n");
  RecordingObserver observer;
  const LoadResult result = workspace.Load(path, observer);
  EXPECT_EQ(result.outcome, LoadOutcome::Failed);
  EXPECT_EQ(result.failedStep, LoadStep::Fit);
  EXPECT_EQ(result.error, QStringLiteral("0 による浮動小数点数除算"));
  EXPECT_EQ(observer.steps, QStringList({"read", "replaced"}));
  EXPECT_EQ(workspace.filter, ReadTransferFile(path).filter);
  EXPECT_TRUE(workspace.currentFile.isEmpty());
  EXPECT_EQ(workspace.graph.view.selectedCurve, 0);
  EXPECT_TRUE(SameControls(workspace.controls, UserControls()));
  EXPECT_EQ(workspace.canvas.image(), before);
  EXPECT_FALSE(workspace.graph.crossHair.busy);
}

TEST_F(WorkspaceTest, AFailedRedrawKeepsTheFitAndForgetsTheFile) {
  // No header, so nothing is evaluated for the fit; the second-order stage
  // with Q = 0 divides by zero in the redraw.
  const QString path = File("q-zero.csv", "2,0,0,0,0,1,0,0,0\r\n3,1,1000,0,0\r\n");
  RecordingObserver observer;
  const LoadResult result = workspace.Load(path, observer);
  EXPECT_EQ(result.outcome, LoadOutcome::Failed);
  EXPECT_EQ(result.failedStep, LoadStep::Redraw);
  EXPECT_EQ(result.error, QStringLiteral("0 による浮動小数点数除算"));
  EXPECT_EQ(observer.steps, QStringList({"read", "replaced", "fitted"}));
  EXPECT_TRUE(workspace.currentFile.isEmpty());
  EXPECT_EQ(workspace.controls.freqStart, QStringLiteral(" 1.0000 "));
  EXPECT_EQ(workspace.controls.freqEnd, QStringLiteral("10.0000k"));
  EXPECT_EQ(workspace.controls.levelMin, QStringLiteral("-60.0000 "));
  EXPECT_EQ(workspace.controls.levelMax, QStringLiteral("10.0000 "));
  // What was drawn before the error stays: the new frame and axes.
  EXPECT_NE(workspace.canvas.image(), before);
  EXPECT_EQ(workspace.graph.view.freqStart, 1.0);
  EXPECT_FALSE(workspace.graph.crossHair.busy);
}

TEST_F(WorkspaceTest, TooManyStagesLoadsTheFirstThirty) {
  RecordingObserver observer;
  const QString path = Fixture("stage-lines-31.csv");
  const LoadResult result = workspace.Load(path, observer);
  EXPECT_EQ(result.outcome, LoadOutcome::Loaded);
  EXPECT_TRUE(result.tooManyStages);
  EXPECT_EQ(observer.steps, QStringList({"read", "too many", "replaced", "fitted"}));
  EXPECT_EQ(workspace.filter.StageCount(), 30);
  EXPECT_EQ(workspace.graph.StageCount(), 30);
  EXPECT_EQ(workspace.currentFile, path);

  // Thirty lines are no reason to say so.
  observer.steps.clear();
  EXPECT_FALSE(workspace.Load(Fixture("stage-lines-30.csv"), observer).tooManyStages);
  EXPECT_EQ(observer.steps, QStringList({"read", "replaced", "fitted"}));
}

TEST_F(WorkspaceTest, AnObserverCanStopTheLoadOnceTheFilterIsReplaced) {
  const QString path = Fixture("plain-three-stages.csv");
  RecordingObserver observer(false);
  const LoadResult result = workspace.Load(path, observer);
  EXPECT_EQ(result.outcome, LoadOutcome::Stopped);
  EXPECT_EQ(observer.steps, QStringList({"read", "replaced"}));
  EXPECT_EQ(workspace.filter, ReadTransferFile(path).filter);
  EXPECT_TRUE(workspace.currentFile.isEmpty());
  EXPECT_EQ(workspace.graph.view.selectedCurve, 0);
  EXPECT_TRUE(SameControls(workspace.controls, UserControls()));
  EXPECT_EQ(workspace.canvas.image(), before);
}

TEST_F(WorkspaceTest, SnapshotAndRedraw) {
  workspace.TakeSnapshot();
  const Filter taken = workspace.filter;
  EXPECT_EQ(workspace.savedFilter, taken);
  workspace.filter.stages.pop_back();
  workspace.filter.header.foFc = 123;
  EXPECT_EQ(workspace.savedFilter, taken);
  workspace.RestoreSnapshot();
  EXPECT_EQ(workspace.filter, taken);

  // A redraw brings back a readout that an error switched off, and draws the
  // title of the current file.
  workspace.graph.crossHair.busy = true;
  workspace.Redraw();
  EXPECT_FALSE(workspace.graph.crossHair.busy);
  EXPECT_EQ(workspace.canvas.image(), before);
  EXPECT_EQ(workspace.canvas.image(), Redrawn(QStringLiteral("/earlier/filter.csv")));
}

// What each change of the document announces to the windows that follow
// it, and what a Cancel puts back: the filter, its file and, only after a
// design fitted the axes, the limit texts.
TEST_F(WorkspaceTest, ChangesAreAnnouncedAndACancelReturnsWhatTheEditorOpenedWith) {
  std::vector<unsigned> heard;
  workspace.Follow([&](unsigned changes) { heard.push_back(changes); });
  const QString file = workspace.currentFile;
  const Filter opened = workspace.filter;
  const ViewControls limits = workspace.controls;
  workspace.TakeSnapshot();

  // An edit: the filter only.
  workspace.filter.stages.pop_back();
  workspace.Announce(FilterEdited);
  workspace.RestoreSnapshot();
  EXPECT_EQ(heard, (std::vector<unsigned>{FilterEdited, FilterEdited}));
  EXPECT_EQ(workspace.filter, opened);

  // A design: a filter of no file, with the axes fitted to it; the Cancel
  // brings back file, title and limits.
  heard.clear();
  Filter designed = opened;
  designed.header.foFc = 4321;
  workspace.TakeDesign(designed);
  EXPECT_TRUE(workspace.currentFile.isEmpty());
  EXPECT_TRUE(workspace.Modified());
  workspace.controls.freqEnd = QStringLiteral("99k");
  workspace.controls.levelMin = QStringLiteral("-7");
  workspace.RestoreSnapshot();
  EXPECT_EQ(heard, (std::vector<unsigned>{FilterEdited | TitleChanged | AxesToFit,
                                          FilterEdited | TitleChanged | LimitsRestored}));
  EXPECT_EQ(workspace.filter, opened);
  EXPECT_EQ(workspace.currentFile, file);
  EXPECT_TRUE(SameControls(workspace.controls, limits));

  // A save names the document and makes it the clean one.
  heard.clear();
  workspace.filter.header.ap = 1;
  EXPECT_TRUE(workspace.Modified());
  workspace.Saved(QStringLiteral("/new/name.csv"));
  EXPECT_FALSE(workspace.Modified());
  EXPECT_EQ(workspace.currentFile, QStringLiteral("/new/name.csv"));
  EXPECT_EQ(heard, (std::vector<unsigned>{TitleChanged}));
}

TEST_F(WorkspaceTest, ALoadAnnouncesTheNewDocumentAndIsTheCleanFilter) {
  std::vector<unsigned> heard;
  workspace.Follow([&](unsigned changes) { heard.push_back(changes); });
  const QString path = Fixture("plain-three-stages.csv");
  ASSERT_EQ(workspace.Load(path).outcome, LoadOutcome::Loaded);
  EXPECT_EQ(heard, (std::vector<unsigned>{DocumentReplaced}));
  EXPECT_FALSE(workspace.Modified());
  EXPECT_EQ(workspace.savedFilter, workspace.filter);
  EXPECT_EQ(workspace.savedFile, path);
}

}  // namespace
