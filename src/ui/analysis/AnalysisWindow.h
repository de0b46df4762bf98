#pragma once

#include "core/plot/PlotView.h"
#include "ui/analysis/AnalysisViews.h"

#include <QWidget>

#include <memory>
#include <vector>

class QCheckBox;
class QComboBox;
class QCustomPlot;
class QLabel;
class QToolButton;
class Workspace;

// The analysis window: a resizable graph of the workspace's filter beside the
// main window, with its own zoom. It follows the workspace's announcements
// and reads the main window's axis limits only to fit to them; it never
// writes the workspace.
class AnalysisWindow : public QWidget {
  Q_OBJECT

 public:
  explicit AnalysisWindow(Workspace& workspace);
  ~AnalysisWindow() override;

  QComboBox* ComboView;  // the views
  QComboBox* ComboMode;  // 総合 / 累積 / 段別
  QCheckBox* CheckLog;   // logarithmic frequency axis
  QCheckBox* CheckMask;  // the header's forbidden regions
  QToolButton* ButtonFit;
  QToolButton* ButtonExport;
  QCustomPlot* Plot;
  QLabel* LabelReadout;

  // What a change of the workspace asks of the window.
  void WorkspaceChanged(unsigned changes);
  // Shows the window where it last stood, or beside the main window.
  void ShowWindow();

  // The curves shown, in legend order (total first), and whether each is
  // drawn.
  int CurveCount() const;
  QString CurveName(int index) const;
  bool CurveVisible(int index) const;
  void SetCurveVisible(int index, bool visible);
  // The range shown: frequency (Hz) and value.
  double XLow() const;
  double XHigh() const;
  double YLow() const;
  double YHigh() const;
  void SetRanges(double xLow, double xHigh, double yLow, double yHigh);
  // Back to the main window's limits.
  void FitToLimits();
  // The text under the cursor at a point of the plot widget.
  QString ReadoutAt(QPointF position) const;

  // Exports. Vectors are drawn with curves recomputed for the output; every
  // function returns false when the file could not be written.
  bool ExportPng(const QString& path, int width, int height, double scale = 1.0);
  bool ExportSvg(const QString& path, int width, int height);
  bool ExportPdf(const QString& path, int width, int height);
  bool ExportCsv(const QString& path) const;

 protected:
  void closeEvent(QCloseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  const AnalysisView& View() const;
  DisplayMode Mode() const;
  // Recomputes the curves for the range shown at `points` points (the
  // plot's width in device pixels when 0) and redraws.
  void Refresh(int points = 0);
  void SetupAxes();
  void ExportMenu();
  void SavePlacement();
  template <class Draw>
  bool AtOutputResolution(int width, Draw draw);

  Workspace& workspace_;
  std::vector<std::unique_ptr<AnalysisView>> views_;
  std::vector<std::unique_ptr<AnalysisOverlay>> overlays_;
  std::vector<bool> hidden_;  // curves the legend switched off, by index
  std::vector<AnalysisCurve> curves_;
  bool refreshing_ = false;
  bool placed_ = false;
};
