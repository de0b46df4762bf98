#pragma once

#include "core/check/Requirements.h"
#include "core/document/Filter.h"
#include "core/plot/PlotView.h"
#include "core/plot/Surface.h"

#include <optional>
#include <vector>

// The mask: the regions of the level view that the header's requirements
// forbid, below -Ap in every pass band and above -As in every stop band,
// drawn under the curves.

// The background of a region (rose) and its edges (deep pink): neither is
// one of the curve colours, the grid's grey or black.
constexpr ColorWord MaskTintColor = 0xECE2FF;  // RGB 255, 226, 236
constexpr ColorWord MaskEdgeColor = 0xA860E8;  // RGB 232, 96, 168

// One forbidden region on the bitmap, cut to the inside of the plot frame
// (columns PlotLeft .. PlotLeft + plotWidth - 1, rows PlotTop .. PlotTop +
// plotHeight - 1): the rectangle, right and bottom exclusive, and its edges
// that lie inside it, each as a line one pixel wide across the rectangle.
struct MaskRegion {
  int left = 0;
  int top = 0;
  int right = 0;
  int bottom = 0;
  std::optional<int> levelRow;    // the -Ap or -As level
  std::optional<int> lowColumn;   // the band's lower frequency edge
  std::optional<int> highColumn;  // the band's upper frequency edge
};

// The visible regions of the requirements on the view's plot, in the order
// pass bands, stop bands. A band edge maps to the column of FreqToX and a
// level to the row of ValueToY; 0 Hz and open ends have no edge line, and 0 Hz
// bounds a region on a linear axis. Reversed frequency limits mirror the
// regions. Empty when the limits give no plot (equal or not finite limits, a
// logarithmic axis with a limit <= 0 Hz, no plot area). Raises nothing.
std::vector<MaskRegion> MaskRegions(const PlotView& view, const Requirements& requirements);

// Draws the mask when the view asks for it (view.mask in the level view) and
// the header states complete requirements; otherwise draws nothing.
template <DrawingSurface S>
void DrawMask(S& surface, const PlotView& view, const FilterHeader& header);
