#include "app/circuit/CircuitRun.h"
#include "app/common/ToolMain.h"

int main(int argc, char* argv[]) { return RunGuiTool(argc, argv, RunKestoCircuit); }
