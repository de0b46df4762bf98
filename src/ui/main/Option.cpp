#include "ui/main/Option.h"

namespace {

QString optionsOverride;

QString OptionsPath() { return optionsOverride.isEmpty() ? OptionsFileName() : optionsOverride; }

}  // namespace

void SetOptionsFileOverride(const QString& path) { optionsOverride = path; }

bool LoadOptions(StoredOptions& options) { return ReadOptionsFile(OptionsPath(), options); }

void SaveOptions(const StoredOptions& options) { WriteOptionsFile(OptionsPath(), options); }

bool LoadWindowPlacement(const QString& section, WindowPlacement& placement) {
  return ReadWindowPlacement(OptionsPath(), section, placement);
}

void SaveWindowPlacement(const QString& section, const WindowPlacement& placement) {
  WriteWindowPlacement(OptionsPath(), section, placement);
}
