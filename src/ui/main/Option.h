#pragma once

#include "core/io/OptionsFile.h"

#include <QString>

// The options file beside the executable keeps the open dialog's folder, the
// reverse-direction switch and the mask item from one run to the next. Both
// operations are silent: no failure ever reaches the user. A load leaves each
// option the file does not hold as it was given.
bool LoadOptions(StoredOptions& options);
void SaveOptions(const StoredOptions& options);

// The placement of a window kept in its own section of the same file.
bool LoadWindowPlacement(const QString& section, WindowPlacement& placement);
void SaveWindowPlacement(const QString& section, const WindowPlacement& placement);

// Tests keep their options in a file of their own instead of the one beside
// the test program; an empty path goes back to the usual file.
void SetOptionsFileOverride(const QString& path);
