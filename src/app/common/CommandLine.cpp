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

QString TakeArguments(const QStringList& arguments, const OptionSet& set, QString& file) {
  QString error;
  const auto fail = [&error](const QString& text) {
    if (error.isEmpty()) error = text;
  };
  bool optionsEnded = false;
  for (qsizetype i = 0; i < arguments.size(); ++i) {
    const QString& argument = arguments[i];
    const bool isOption =
        !optionsEnded && argument.size() > 1 && argument.startsWith(QLatin1Char('-'));
    if (!isOption) {
      if (file.isEmpty())
        file = argument;
      else
        fail(QStringLiteral("伝達関数ファイルは一つだけ指定してください: \"") + argument +
             QLatin1Char('"'));
      continue;
    }
    if (argument == u"--") {
      optionsEnded = true;
      continue;
    }
    fail(TakeOption(arguments, i, set));
  }
  return error;
}
