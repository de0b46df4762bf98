#include "ui/main/Option.h"

#include "core/io/OptionsFile.h"
#include "ui/main/FormMain.h"

#include <QAction>
#include <QCheckBox>

namespace {

QString optionsOverride;

QString OptionsPath() { return optionsOverride.isEmpty() ? OptionsFileName() : optionsOverride; }

}  // namespace

void SetOptionsFileOverride(const QString& path) { optionsOverride = path; }

bool LoadOptions(TFormMain& window) {
  StoredOptions options{window.OpenDialogFolder, window.CheckBoxRev->isChecked(),
                        window.MenuMask->isChecked()};
  const bool ok = ReadOptionsFile(OptionsPath(), options);
  window.OpenDialogFolder = options.dir;
  // A changed switch runs its handler, which redraws the graph.
  window.CheckBoxRev->setChecked(options.reverse);
  window.MenuMask->setChecked(options.mask);
  return ok;
}

void SaveOptions(const TFormMain& window) {
  WriteOptionsFile(OptionsPath(), {window.OpenDialogFolder, window.CheckBoxRev->isChecked(),
                                   window.MenuMask->isChecked()});
}
