/*
 * Small helpers for the editing windows: their font, quiet drop-down updates, tying a window to
 * the main window, Enter detection and lenient number reading.
 */
#include "ui/editor/EditorSupport.h"

#include "core/text/NumberText.h"
#include "ui/platform/Window.h"

#include <QComboBox>
#include <QFont>
#include <QKeyEvent>
#include <QSignalBlocker>
#include <QWidget>
#include <QWindow>

#include <cmath>

QFont FixedPitchFont() {
  QFont font(QStringLiteral("IPAGothic"));
  font.setPixelSize(12);
  font.setStyleHint(QFont::Monospace);
  return font;
}

void SetComboText(QComboBox* combo, const QString& text) {
  // An unchanged text returns at once, so a selection the text already matches is kept as it is.
  if (combo->currentText() == text) return;
  const QSignalBlocker blocker(combo);
  const int index = combo->findText(text, Qt::MatchExactly | Qt::MatchCaseSensitive);
  // A text that is no item gives index -1, which clears the selection; an editable box then still
  // shows the text as edit text.
  combo->setCurrentIndex(index);
  if (index < 0) combo->setEditText(text);
}

void BelongToMainWindow(QWidget* window) {
  // Nothing happens while either native window does not exist yet, so callers do this once the
  // window is being shown.
  QWidget* main = MainWindow();
  if (main == nullptr || main == window || main->windowHandle() == nullptr ||
      window->windowHandle() == nullptr)
    return;
  window->windowHandle()->setTransientParent(main->windowHandle());
}

bool IsEnterCharacter(const QKeyEvent* event) { return KeyOf(event) == Key::Enter; }

double ValueOrZero(const QString& text) {
  const double value = ParseEng(text);
  // ParseEng gives NaN for text without a value; that NaN becomes 0.0 here.
  return std::isnan(value) ? 0.0 : value;
}
