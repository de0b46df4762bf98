#include "app/common/CommandLine.h"

#include <optional>

QString TakeOption(const QStringList& arguments, qsizetype& i, const OptionSet& set) {
  const QString& argument = arguments[i];
  QString name = argument;
  std::optional<QString> attached;
  const qsizetype equals = argument.indexOf(QLatin1Char('='));
  if (argument.startsWith(u"--") && equals > 2) {
    name = argument.left(equals);
    attached = argument.mid(equals + 1);
  }
  if (set.isFlag(name)) {
    if (attached) return name + QStringLiteral(": 値は指定できません");
    set.takeFlag(name);
    return {};
  }
  if (!set.takesValue(name)) return set.unknownPrefix + argument;
  if (attached) return set.takeValue(name, *attached);
  if (i + 1 >= arguments.size()) return name + QStringLiteral(": 値がありません");
  return set.takeValue(name, arguments[++i]);
}
