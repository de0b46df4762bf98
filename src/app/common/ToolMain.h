#pragma once

#include <QStringList>

class QIODevice;

// The main() of the command-line tools that draw or lay out text (the
// canvas font needs a GUI application; without a display the offscreen
// platform gives the same metrics and pixels): runs `run` with the arguments
// after the program name, standard output and standard error, and returns
// its status.
using ToolRun = int (*)(const QStringList& arguments, QIODevice& out, QIODevice& err);
int RunGuiTool(int argc, char* argv[], ToolRun run);
