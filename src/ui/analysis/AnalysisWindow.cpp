#include "ui/analysis/AnalysisWindow.h"

#include "core/workspace/Workspace.h"
#include "ui/analysis/SiText.h"
#include "ui/main/Option.h"
#include "ui/platform/FileDialog.h"
#include "ui/platform/MessageDlg.h"

#include <qcustomplot.h>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QInputDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QSaveFile>
#include <QSvgGenerator>
#include <QTextStream>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace {

const QString PlacementSection = QStringLiteral("Analysis");

// Tick labels with SI prefixes.
class SiLogTicker : public QCPAxisTickerLog {
 protected:
  QString getTickLabel(double tick, const QLocale&, QChar, int) override { return SiText(tick); }
};
class SiTicker : public QCPAxisTicker {
 public:
  explicit SiTicker(bool prefixes) : prefixes_(prefixes) {}

 protected:
  QString getTickLabel(double tick, const QLocale& locale, QChar format, int precision) override {
    if (std::fabs(tick) < 1e-9 * std::max(std::fabs(tickStep()), 1e-300)) tick = 0.0;
    if (prefixes_) return SiText(tick);
    return QCPAxisTicker::getTickLabel(tick, locale, format, precision);
  }
  double tickStep() const { return lastStep_; }
  double getTickStep(const QCPRange& range) override {
    lastStep_ = QCPAxisTicker::getTickStep(range);
    return lastStep_;
  }

 private:
  bool prefixes_;
  double lastStep_ = 1.0;
};

// Linear interpolation of a curve at x; NaN outside it or across a gap.
double ValueAt(const AnalysisCurve& curve, double x) {
  const auto it = std::lower_bound(curve.x.begin(), curve.x.end(), x);
  if (it == curve.x.end() || (it == curve.x.begin() && *it != x))
    return std::numeric_limits<double>::quiet_NaN();
  const auto i = static_cast<std::size_t>(it - curve.x.begin());
  if (curve.x[i] == x || i == 0) return curve.y[i];
  const double t = (x - curve.x[i - 1]) / (curve.x[i] - curve.x[i - 1]);
  return curve.y[i - 1] + (curve.y[i] - curve.y[i - 1]) * t;
}

}  // namespace

AnalysisWindow::AnalysisWindow(Workspace& workspace) : QWidget(nullptr), workspace_(workspace) {
  setObjectName(QStringLiteral("AnalysisWindow"));
  setWindowTitle(QStringLiteral("解析ウィンドウ"));
  setWindowFlag(Qt::Window);
  views_.push_back(MakeFrequencyView(true));
  views_.push_back(MakeFrequencyView(false));
  overlays_.push_back(MakeMaskOverlay());

  ComboView = new QComboBox(this);
  ComboView->setObjectName(QStringLiteral("ComboView"));
  for (const auto& view : views_) ComboView->addItem(view->Name());
  ComboMode = new QComboBox(this);
  ComboMode->setObjectName(QStringLiteral("ComboMode"));
  ComboMode->addItems({QStringLiteral("総合"), QStringLiteral("累積"), QStringLiteral("段別")});
  ComboMode->setCurrentIndex(1);
  CheckLog = new QCheckBox(QStringLiteral("対数周波数(&L)"), this);
  CheckLog->setObjectName(QStringLiteral("CheckLog"));
  CheckLog->setChecked(true);
  CheckMask = new QCheckBox(QStringLiteral("仕様マスク(&M)"), this);
  CheckMask->setObjectName(QStringLiteral("CheckMask"));
  ButtonFit = new QToolButton(this);
  ButtonFit->setObjectName(QStringLiteral("ButtonFit"));
  ButtonFit->setText(QStringLiteral("全体表示(&H)"));
  ButtonExport = new QToolButton(this);
  ButtonExport->setObjectName(QStringLiteral("ButtonExport"));
  ButtonExport->setText(QStringLiteral("書出し(&E)…"));

  Plot = new QCustomPlot(this);
  Plot->setObjectName(QStringLiteral("Plot"));
  Plot->setMinimumSize(320, 200);
  Plot->setInteractions(QCP::iRangeDrag | QCP::iRangeZoom);
  Plot->setNoAntialiasingOnDrag(true);
  Plot->setPlottingHint(QCP::phCacheLabels, true);
  Plot->legend->setVisible(true);
  Plot->legend->setFillOrder(QCPLayoutGrid::foRowsFirst);
  // The legend right of the plot, outside the curves.
  auto* legendRect = new QCPLayoutGrid;
  Plot->plotLayout()->addElement(0, 1, legendRect);
  legendRect->addElement(0, 0, Plot->legend);
  legendRect->setMargins(QMargins(0, 8, 8, 8));
  legendRect->addElement(1, 0, new QCPLayoutElement);  // takes the space below
  legendRect->setRowStretchFactor(0, 0.001);
  Plot->plotLayout()->setColumnStretchFactor(1, 0.001);
  Plot->installEventFilter(this);
  LabelReadout = new QLabel(this);
  LabelReadout->setObjectName(QStringLiteral("LabelReadout"));
  LabelReadout->setTextInteractionFlags(Qt::TextSelectableByMouse);

  auto* controls = new QHBoxLayout;
  auto* viewLabel = new QLabel(QStringLiteral("表示(&V):"), this);
  viewLabel->setBuddy(ComboView);
  auto* modeLabel = new QLabel(QStringLiteral("曲線(&C):"), this);
  modeLabel->setBuddy(ComboMode);
  for (QWidget* w : std::initializer_list<QWidget*>{viewLabel, ComboView, modeLabel, ComboMode,
                                                    CheckLog, CheckMask})
    controls->addWidget(w);
  controls->addStretch(1);
  controls->addWidget(ButtonFit);
  controls->addWidget(ButtonExport);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(controls);
  layout->addWidget(Plot, 1);
  layout->addWidget(LabelReadout);

  SetupAxes();
  const auto changed = [this] { RunGuarded([this] { Refresh(); }); };
  connect(ComboMode, &QComboBox::currentIndexChanged, this, changed);
  connect(CheckMask, &QCheckBox::toggled, this, changed);
  connect(ComboView, &QComboBox::currentIndexChanged, this, [this] {
    hidden_.clear();
    SetupAxes();
    FitToLimits();
  });
  connect(CheckLog, &QCheckBox::toggled, this, [this] {
    SetupAxes();
    FitToLimits();
  });
  connect(ButtonFit, &QToolButton::clicked, this, [this] { FitToLimits(); });
  connect(ButtonExport, &QToolButton::clicked, this, [this] { ExportMenu(); });
  connect(Plot, &QCustomPlot::mouseDoubleClick, this, [this] { FitToLimits(); });
  connect(Plot, &QCustomPlot::mouseMove, this,
          [this](QMouseEvent* event) { LabelReadout->setText(ReadoutAt(event->position())); });
  connect(Plot, &QCustomPlot::legendClick, this,
          [this](QCPLegend*, QCPAbstractLegendItem* item, QMouseEvent*) {
            auto* entry = qobject_cast<QCPPlottableLegendItem*>(item);
            if (entry == nullptr) return;
            for (int i = 0; i < Plot->graphCount(); ++i)
              if (Plot->graph(i) == entry->plottable()) SetCurveVisible(i, !CurveVisible(i));
          });
  // A zoom or a pan: the curves are computed anew for the range shown.
  connect(Plot->xAxis, qOverload<const QCPRange&>(&QCPAxis::rangeChanged), this, [this] {
    if (!refreshing_) RunGuarded([this] { Refresh(); });
  });
  connect(Plot->yAxis, qOverload<const QCPRange&>(&QCPAxis::rangeChanged), this, [this] {
    if (!refreshing_ && CheckMask->isChecked()) RunGuarded([this] { Refresh(); });
  });
  resize(960, 600);
  FitToLimits();
}

AnalysisWindow::~AnalysisWindow() = default;

const AnalysisView& AnalysisWindow::View() const {
  const int index = std::clamp(ComboView->currentIndex(), 0, static_cast<int>(views_.size()) - 1);
  return *views_[static_cast<std::size_t>(index)];
}

DisplayMode AnalysisWindow::Mode() const {
  switch (ComboMode->currentIndex()) {
    case 0:
      return DisplayMode::Total;
    case 2:
      return DisplayMode::Individual;
    default:
      return DisplayMode::Cumulative;
  }
}

void AnalysisWindow::SetupAxes() {
  const AnalysisView& view = View();
  const bool log = view.FrequencyAxis() && CheckLog->isChecked();
  Plot->xAxis->setScaleType(log ? QCPAxis::stLogarithmic : QCPAxis::stLinear);
  if (log) {
    auto ticker = QSharedPointer<SiLogTicker>::create();
    ticker->setSubTickCount(8);
    Plot->xAxis->setTicker(ticker);
  } else {
    Plot->xAxis->setTicker(QSharedPointer<SiTicker>::create(true));
  }
  Plot->xAxis->grid()->setSubGridVisible(log);
  Plot->yAxis->setTicker(
      QSharedPointer<SiTicker>::create(view.YTitle() != QStringLiteral("振幅 [dB]")));
  Plot->xAxis->setLabel(view.XTitle());
  Plot->yAxis->setLabel(view.YTitle());
}

void AnalysisWindow::FitToLimits() {
  AnalysisLimits limits = View().FitLimits(workspace_.filter, workspace_.controls);
  const bool log = Plot->xAxis->scaleType() == QCPAxis::stLogarithmic;
  if (!std::isfinite(limits.xHigh) || limits.xHigh <= 0.0) limits.xHigh = 10e3;
  if (!std::isfinite(limits.xLow) || !(limits.xLow < limits.xHigh) || (log && limits.xLow <= 0.0))
    limits.xLow = log ? limits.xHigh / 1000.0 : 0.0;
  if (!std::isfinite(limits.yLow) || !std::isfinite(limits.yHigh) ||
      !(limits.yLow < limits.yHigh)) {
    limits.yLow = -60.0;
    limits.yHigh = 20.0;
  }
  SetRanges(limits.xLow, limits.xHigh, limits.yLow, limits.yHigh);
}

void AnalysisWindow::SetRanges(double xLow, double xHigh, double yLow, double yHigh) {
  refreshing_ = true;
  Plot->xAxis->setRange(xLow, xHigh);
  Plot->yAxis->setRange(yLow, yHigh);
  refreshing_ = false;
  Refresh();
}

double AnalysisWindow::XLow() const { return Plot->xAxis->range().lower; }
double AnalysisWindow::XHigh() const { return Plot->xAxis->range().upper; }
double AnalysisWindow::YLow() const { return Plot->yAxis->range().lower; }
double AnalysisWindow::YHigh() const { return Plot->yAxis->range().upper; }

void AnalysisWindow::Refresh(int points) {
  refreshing_ = true;
  const qreal ratio = devicePixelRatioF();
  if (Plot->bufferDevicePixelRatio() != ratio) Plot->setBufferDevicePixelRatio(ratio);
  const AnalysisView& view = View();
  AnalysisRange range;
  range.low = XLow();
  range.high = XHigh();
  range.log = Plot->xAxis->scaleType() == QCPAxis::stLogarithmic;
  if (points <= 0) {
    const int width = Plot->axisRect()->width() > 0 ? Plot->axisRect()->width() : Plot->width();
    points = static_cast<int>(std::ceil(std::max(width, 100) * ratio)) + 1;
  }
  range.points = points;
  curves_ = view.Curves(workspace_.filter, Mode(), range);
  hidden_.resize(curves_.size(), false);

  while (Plot->graphCount() > static_cast<int>(curves_.size()))
    Plot->removeGraph(Plot->graphCount() - 1);
  while (Plot->graphCount() < static_cast<int>(curves_.size())) Plot->addGraph();
  for (std::size_t i = 0; i < curves_.size(); ++i) {
    const AnalysisCurve& curve = curves_[i];
    QCPGraph* graph = Plot->graph(static_cast<int>(i));
    // One device pixel wide whatever the density: a cosmetic pen.
    QPen pen(curve.color, i == 0 ? 2.0 : 1.0);
    pen.setCosmetic(true);
    if (curve.dashed) pen.setStyle(Qt::DashLine);
    graph->setPen(pen);
    graph->setName(curve.name);
    graph->setLineStyle(curve.markers ? QCPGraph::lsNone : QCPGraph::lsLine);
    graph->setScatterStyle(curve.markers ? QCPScatterStyle(QCPScatterStyle::ssCross, 8)
                                         : QCPScatterStyle());
    graph->setData(QVector<double>(curve.x.begin(), curve.x.end()),
                   QVector<double>(curve.y.begin(), curve.y.end()), true);
    graph->setVisible(!hidden_[i]);
    if (QCPPlottableLegendItem* item = Plot->legend->itemWithPlottable(graph))
      item->setTextColor(hidden_[i] ? QColor(160, 160, 160) : QColor(Qt::black));
  }
  // The total drawn last, over the stages.
  if (Plot->graphCount() > 0) Plot->graph(0)->setLayer(QStringLiteral("main"));

  Plot->clearItems();
  if (CheckMask->isChecked())
    for (const auto& overlay : overlays_)
      if (overlay->Shows(view)) overlay->Draw(*Plot, workspace_.filter);
  Plot->replot(QCustomPlot::rpQueuedReplot);
  refreshing_ = false;
}

void AnalysisWindow::WorkspaceChanged(unsigned changes) {
  if (changes & (DocumentReplaced | AxesToFit | LimitsRestored)) {
    hidden_.clear();
    Refresh();
    // A load announces the new document before it fits the axes: the fit
    // follows once the load is done.
    QTimer::singleShot(0, this, [this] { RunGuarded([this] { FitToLimits(); }); });
  } else if (changes & FilterEdited) {
    Refresh();
  }
}

int AnalysisWindow::CurveCount() const { return static_cast<int>(curves_.size()); }

QString AnalysisWindow::CurveName(int index) const {
  return index >= 0 && index < CurveCount() ? curves_[static_cast<std::size_t>(index)].name
                                            : QString();
}

bool AnalysisWindow::CurveVisible(int index) const {
  return index >= 0 && index < CurveCount() && !hidden_[static_cast<std::size_t>(index)];
}

void AnalysisWindow::SetCurveVisible(int index, bool visible) {
  if (index < 0 || index >= CurveCount()) return;
  hidden_[static_cast<std::size_t>(index)] = !visible;
  Refresh();
}

QString AnalysisWindow::ReadoutAt(QPointF position) const {
  const double x = Plot->xAxis->pixelToCoord(position.x());
  const QString xUnit = View().FrequencyAxis() ? QStringLiteral("Hz") : QStringLiteral("s");
  const bool decibels = View().YTitle() == QStringLiteral("振幅 [dB]");
  int nearest = -1;
  double nearestDistance = 12.0;  // pixels
  double nearestValue = 0.0;
  for (int i = 0; i < CurveCount(); ++i) {
    if (!CurveVisible(i)) continue;
    const double v = ValueAt(curves_[static_cast<std::size_t>(i)], x);
    if (!std::isfinite(v)) continue;
    const double distance = std::fabs(Plot->yAxis->coordToPixel(v) - position.y());
    if (distance < nearestDistance) {
      nearestDistance = distance;
      nearest = i;
      nearestValue = v;
    }
  }
  QString text = QStringLiteral("f = ") + SiText(x, xUnit, 4);
  if (nearest < 0) return text;
  const QString value = decibels ? QString::number(nearestValue, 'f', 2) + QStringLiteral(" dB")
                                 : SiText(nearestValue, QStringLiteral("s"), 4);
  return CurveName(nearest) + QStringLiteral("    ") + text + QStringLiteral(", ") + value;
}

void AnalysisWindow::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Home) {
    FitToLimits();
    return;
  }
  QWidget::keyPressEvent(event);
}

bool AnalysisWindow::eventFilter(QObject* watched, QEvent* event) {
  // Shift and a drag draw a rectangle to zoom into; a plain drag pans.
  if (watched == Plot && event->type() == QEvent::MouseButtonPress) {
    const auto* mouse = static_cast<QMouseEvent*>(event);
    Plot->setSelectionRectMode((mouse->modifiers() & Qt::ShiftModifier) ? QCP::srmZoom
                                                                        : QCP::srmNone);
  }
  return QWidget::eventFilter(watched, event);
}

void AnalysisWindow::changeEvent(QEvent* event) {
  QWidget::changeEvent(event);
  if (event->type() == QEvent::ScreenChangeInternal && isVisible())
    RunGuarded([this] { Refresh(); });
}

void AnalysisWindow::ShowWindow() {
  if (!placed_) {
    placed_ = true;
    WindowPlacement placement;
    if (LoadWindowPlacement(PlacementSection, placement)) {
      setGeometry(placement.left, placement.top, placement.width, placement.height);
      if (placement.maximized) {
        showMaximized();
        raise();
        activateWindow();
        return;
      }
    }
  }
  show();
  raise();
  activateWindow();
}

void AnalysisWindow::SavePlacement() {
  if (!placed_) return;
  const QRect normal = isMaximized() ? normalGeometry() : geometry();
  SaveWindowPlacement(PlacementSection,
                      {normal.x(), normal.y(), normal.width(), normal.height(), isMaximized()});
}

void AnalysisWindow::closeEvent(QCloseEvent* event) {
  SavePlacement();
  QWidget::closeEvent(event);
}

template <class Draw>
bool AnalysisWindow::AtOutputResolution(int width, Draw draw) {
  Refresh(std::max(width, 2) + 1);
  const bool written = draw();
  Refresh();
  return written;
}

bool AnalysisWindow::ExportPng(const QString& path, int width, int height, double scale) {
  return AtOutputResolution(static_cast<int>(width * scale),
                            [&] { return Plot->savePng(path, width, height, scale); });
}

bool AnalysisWindow::ExportSvg(const QString& path, int width, int height) {
  // Vectors: four points to a unit of the output, which no zoom of the
  // picture shows as corners.
  return AtOutputResolution(width * 4, [&] {
    QSvgGenerator generator;
    generator.setFileName(path);
    generator.setSize(QSize(width, height));
    generator.setViewBox(QRect(0, 0, width, height));
    generator.setTitle(windowTitle());
    QCPPainter painter;
    if (!painter.begin(&generator)) return false;
    painter.setMode(QCPPainter::pmVectorized);
    painter.setMode(QCPPainter::pmNoCaching);
    Plot->toPainter(&painter, width, height);
    painter.end();
    return QFileInfo(path).size() > 0;
  });
}

bool AnalysisWindow::ExportPdf(const QString& path, int width, int height) {
  return AtOutputResolution(width * 4, [&] {
    return Plot->savePdf(path, width, height, QCP::epNoCosmetic, QStringLiteral("Kesto"),
                         windowTitle());
  });
}

bool AnalysisWindow::ExportCsv(const QString& path) const {
  QSaveFile file(path);
  if (!file.open(QIODevice::WriteOnly | QIODevice::Text)) return false;
  QTextStream out(&file);
  out.setEncoding(QStringConverter::Utf8);
  std::vector<std::size_t> shown;
  for (int i = 0; i < CurveCount(); ++i)
    if (CurveVisible(i)) shown.push_back(static_cast<std::size_t>(i));
  out << (View().FrequencyAxis() ? "frequency_hz" : "time_s");
  for (std::size_t i : shown) out << ",\"" << curves_[i].name << '"';
  out << '\n';
  const std::size_t rows = curves_.empty() ? 0 : curves_[0].x.size();
  for (std::size_t r = 0; r < rows; ++r) {
    out << QString::number(curves_[0].x[r], 'g', 15);
    for (std::size_t i : shown) {
      const double v = curves_[i].y[r];
      out << ',';
      if (std::isfinite(v)) out << QString::number(v, 'g', 15);
    }
    out << '\n';
  }
  out.flush();
  return file.commit();
}

void AnalysisWindow::ExportMenu() {
  QMenu menu(this);
  QAction* png = menu.addAction(QStringLiteral("PNG 画像(&P)…"));
  QAction* svg = menu.addAction(QStringLiteral("SVG 図(&S)…"));
  QAction* pdf = menu.addAction(QStringLiteral("PDF 図(&D)…"));
  QAction* csv = menu.addAction(QStringLiteral("CSV 表(&C)…"));
  QAction* chosen = menu.exec(ButtonExport->mapToGlobal(QPoint(0, ButtonExport->height())));
  if (chosen == nullptr) return;
  QString filter = QStringLiteral("PNG (*.png)");
  if (chosen == svg) filter = QStringLiteral("SVG (*.svg)");
  if (chosen == pdf) filter = QStringLiteral("PDF (*.pdf)");
  if (chosen == csv) filter = QStringLiteral("CSV (*.csv)");
  QFileDialog dialog(this, QStringLiteral("書出し"));
  dialog.setOption(QFileDialog::DontUseNativeDialog);
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  dialog.setNameFilter(filter);
  dialog.setDefaultSuffix(filter.section(QLatin1String("*."), 1).chopped(1));
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return;
  const QString path = dialog.selectedFiles().constFirst();
  int width = Plot->width();
  int height = Plot->height();
  if (chosen == png) {
    bool ok = false;
    const QString size = QInputDialog::getText(
        this, QStringLiteral("画像の大きさ"), QStringLiteral("幅 x 高さ [ピクセル]:"),
        QLineEdit::Normal, QStringLiteral("%1x%2").arg(width * 2).arg(height * 2), &ok);
    if (!ok) return;
    const QStringList parts = size.split(QRegularExpression(QStringLiteral("[x×* ]+")));
    if (parts.size() == 2) {
      width = std::clamp(parts[0].toInt(), 16, 16384);
      height = std::clamp(parts[1].toInt(), 16, 16384);
    }
  }
  bool written = false;
  if (chosen == png) written = ExportPng(path, width, height);
  if (chosen == svg) written = ExportSvg(path, width, height);
  if (chosen == pdf) written = ExportPdf(path, width, height);
  if (chosen == csv) written = ExportCsv(path);
  if (!written)
    QMessageBox::warning(this, windowTitle(),
                         QStringLiteral("%1 に書き出せませんでした。").arg(path));
}
