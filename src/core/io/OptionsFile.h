#pragma once

#include <QString>

// The options file beside the executable: section "Option" with the open
// dialog's folder ("Dir"), the reverse-direction switch ("Reverse") and the
// mask item of the view menu ("Mask").

// The executable's path with its extension replaced by ".ini": the text from
// the last "." of the file name is replaced, a name without one gets ".ini"
// appended (/opt/kesto/kesto gives /opt/kesto/kesto.ini).
QString OptionsFileNameFor(const QString& executablePath);

// OptionsFileNameFor the running program.
QString OptionsFileName();

// The settings as the main window holds them.
struct StoredOptions {
  QString dir;           // the open dialog's initial folder, may be empty
  bool reverse = false;  // CheckBoxRev ticked
  bool mask = false;     // MenuMask checked
};

// The longest "Dir" value taken from the file, in UTF-16 code units. A longer
// value is cut, and the cut drops a first half of a surrogate pair and blanks
// that it leaves at the end.
constexpr int MaxOptionsDirLength = 2047;

// Start-up: creates a missing file holding only the UTF-16 LE mark FF FE, so
// that the file keeps folder names of any script, then reads "Dir",
// "Reverse" and "Mask" into options, whose values on entry are the defaults.
// "Reverse" and "Mask" are whole numbers, non-zero ticks; anything else
// counts as missing.
// False when the file could not be created; options then keep their
// defaults. Never shows anything.
bool ReadOptionsFile(const QString& iniPath, StoredOptions& options);

// Closing: writes "Dir", "Reverse" and then "Mask" ("1" or "0"), stopping at
// the first key that cannot be written. False on failure.
bool WriteOptionsFile(const QString& iniPath, const StoredOptions& options);

// Where a window of its own stood: its normal (not maximised) rectangle in
// device-independent pixels and whether it was maximised. Kept in a section
// named after the window, keys "Left", "Top", "Width", "Height", "Maximized".
struct WindowPlacement {
  int left = 0;
  int top = 0;
  int width = 0;   // 0: never kept
  int height = 0;  // 0: never kept
  bool maximized = false;
};

// Reads the placement kept in `section`; a missing or broken key leaves the
// value given. False when the file holds no usable size (width or height
// below 1).
bool ReadWindowPlacement(const QString& iniPath, const QString& section,
                         WindowPlacement& placement);
// Writes the placement into `section`; false at the first key not written.
bool WriteWindowPlacement(const QString& iniPath, const QString& section,
                          const WindowPlacement& placement);
