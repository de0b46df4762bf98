#pragma once

#include "core/document/StageTypes.h"
#include "core/plot/Canvas.h"
#include "core/plot/PlotView.h"

#include <QString>

#include <vector>

// The readout's cross-hair on the bitmap and the mouse position it follows.
struct CrossHair {
  int lineX = 0;      // column of the vertical line now drawn, 0 = none
  int lineY = 0;      // row of the horizontal line now drawn, 0 = none
  bool busy = false;  // an update runs; left set by an update that failed
  int cursorX = 0;    // last mouse position over the graph, bitmap pixels
  int cursorY = 0;
};

// The frame, axes and title of the bitmap's last redraw and the view and
// file name they were drawn from. A redraw with the same axes, title and
// bitmap size draws them again from here once they are recorded: the filter,
// the display mode and the selected curve change far more often than those.
struct GraphBackground {
  bool drawn = false;     // the last redraw drew them from view and fileName
  bool recorded = false;  // and sketch holds them (empty from a vector surface)
  PlotView view;          // as the controls were read (see SameBackground in Curves.cpp)
  QString fileName;
  Canvas::Sketch sketch;
};

// The picture's state between redraws: the view as the last redraw read it,
// the stage values it prepared, which the readout evaluates so that it reads
// the curves on the screen, the cross-hair and the bitmap's background.
struct GraphState {
  PlotView view;
  std::vector<PreparedStage> stages;
  CrossHair crossHair;
  GraphBackground background;

  int StageCount() const { return static_cast<int>(stages.size()); }
};
