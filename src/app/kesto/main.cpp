#include "ui/main/KestoApplication.h"
#include "ui/main/Windows.h"

// kesto [FILE.csv]: the window, with the transfer file opened when one is
// named.
int main(int argc, char* argv[]) {
  KestoApplication application(argc, argv);
  ProgramWindows windows;
  ShowProgram(windows, QCoreApplication::arguments());
  return application.exec();
}
