#pragma once

#include <QString>
#include <QStringList>

class QIODevice;

// Exit statuses of kesto-circuit, in the style of kesto-plot's. When several
// occur the largest is returned.
enum CircuitExitCode : int {
  CircuitExitOk = 0,
  CircuitExitInput = 1,   // file missing or unreadable, no stages, a stage no circuit realises
  CircuitExitUsage = 2,   // unknown option, unusable value, output over the input file
  CircuitExitWrite = 4,   // an output file could not be written
  CircuitExitNotMet = 5,  // --report: the as-built filter misses the header's requirements
};

// kesto-circuit as a whole: parses the arguments after the program name,
// realises the file's stages as op-amp circuits and writes what the options
// ask for. Report and help go to `out`, messages to `err`, UTF-8. Every
// output is computed before any is written; on any failure none is written
// or replaced.
int RunKestoCircuit(const QStringList& arguments, QIODevice& out, QIODevice& err);

// The Japanese --help text.
QString CircuitHelpText();
