#include "app/common/ToolMain.h"
#include "app/plot/PlotRun.h"

int main(int argc, char* argv[]) { return RunGuiTool(argc, argv, RunKestoPlot); }
