#include "core/io/OptionsFile.h"

#include "core/io/Profile.h"
#include "core/io/SafeSave.h"

#include <QCoreApplication>
#include <QFileInfo>

namespace {
const QString OptionSection = QStringLiteral("Option");
const QString DirKey = QStringLiteral("Dir");
const QString ReverseKey = QStringLiteral("Reverse");
const QString MaskKey = QStringLiteral("Mask");

QString Flag(bool on) { return on ? QStringLiteral("1") : QStringLiteral("0"); }
}  // namespace

QString OptionsFileNameFor(const QString& executablePath) {
  const qsizetype nameStart = executablePath.lastIndexOf(u'/') + 1;
  const qsizetype dot = executablePath.lastIndexOf(u'.');
  const QString stem = dot >= nameStart ? executablePath.left(dot) : executablePath;
  return stem + QStringLiteral(".ini");
}

QString OptionsFileName() { return OptionsFileNameFor(QCoreApplication::applicationFilePath()); }

bool ReadOptionsFile(const QString& iniPath, StoredOptions& options) {
  const QFileInfo info(iniPath);
  if (!info.exists() && !SaveFileSafely(iniPath, QByteArray("\xFF\xFE", 2))) return false;

  QString dir = ReadProfileString(iniPath, OptionSection, DirKey, options.dir);
  if (dir.size() > MaxOptionsDirLength) {
    dir.truncate(MaxOptionsDirLength);
    // Never keep half of a character outside the basic plane, nor the blanks
    // that the cut leaves at the end of what was a longer name.
    while (!dir.isEmpty() &&
           (dir.back().isHighSurrogate() || dir.back() == u' ' || dir.back() == u'\t'))
      dir.chop(1);
  }
  options.dir = dir;

  options.reverse =
      ReadProfileInt(iniPath, OptionSection, ReverseKey, options.reverse ? 1 : 0) != 0;
  options.mask = ReadProfileInt(iniPath, OptionSection, MaskKey, options.mask ? 1 : 0) != 0;
  return true;
}

bool WriteOptionsFile(const QString& iniPath, const StoredOptions& options) {
  return WriteProfileString(iniPath, OptionSection, DirKey, options.dir) &&
         WriteProfileString(iniPath, OptionSection, ReverseKey, Flag(options.reverse)) &&
         WriteProfileString(iniPath, OptionSection, MaskKey, Flag(options.mask));
}
