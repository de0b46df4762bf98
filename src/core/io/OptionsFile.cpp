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

bool ReadWindowPlacement(const QString& iniPath, const QString& section,
                         WindowPlacement& placement) {
  WindowPlacement read = placement;
  read.left = ReadProfileInt(iniPath, section, QStringLiteral("Left"), read.left);
  read.top = ReadProfileInt(iniPath, section, QStringLiteral("Top"), read.top);
  read.width = ReadProfileInt(iniPath, section, QStringLiteral("Width"), read.width);
  read.height = ReadProfileInt(iniPath, section, QStringLiteral("Height"), read.height);
  read.maximized =
      ReadProfileInt(iniPath, section, QStringLiteral("Maximized"), read.maximized ? 1 : 0) != 0;
  if (read.width < 1 || read.height < 1) return false;
  placement = read;
  return true;
}

bool WriteWindowPlacement(const QString& iniPath, const QString& section,
                          const WindowPlacement& placement) {
  const auto number = [](int v) { return QString::number(v); };
  return WriteProfileString(iniPath, section, QStringLiteral("Left"), number(placement.left)) &&
         WriteProfileString(iniPath, section, QStringLiteral("Top"), number(placement.top)) &&
         WriteProfileString(iniPath, section, QStringLiteral("Width"), number(placement.width)) &&
         WriteProfileString(iniPath, section, QStringLiteral("Height"), number(placement.height)) &&
         WriteProfileString(iniPath, section, QStringLiteral("Maximized"),
                            Flag(placement.maximized));
}
