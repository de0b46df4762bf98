// The real windows on a real desktop: Xvfb with the openbox window manager,
// set up by run-desktop-tests.sh. Here the window manager frames, places and
// moves the windows, Qt's own file dialogs and message boxes run as the user
// sees them, and keys and mouse drags come through the X server.

#include "ui/main/DialogPlacement.h"
#include "ui/main/FormMain.h"
#include "ui/main/KestoApplication.h"
#include "ui/main/Option.h"
#include "ui/main/Windows.h"

#include "TestSupport.h"
#include "core/document/TransferFile.h"
#include "core/plot/Curves.h"
#include "core/workspace/ExportGraph.h"
#include "ui/editor/FormDataIn.h"
#include "ui/editor/FormEdit.h"
#include "ui/editor/LabeledEdit.h"
#include "ui/platform/MessageDlg.h"
#include "ui/platform/Window.h"
#include "ui/widgets/ImageControl.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QCompleter>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTreeView>
#include <QWindow>

#include <functional>
#include <memory>
#include <utility>

namespace {

// QT_SCALE_FACTOR as the runner set it, read before the application object
// takes it away.
const QByteArray ScaleFactorAtStart = qgetenv("QT_SCALE_FACTOR");

const QString Fixtures = QStringLiteral(KESTO_TEST_DATA_DIR "/transfer/");

// Polls the events until the condition holds, for at most five seconds.
bool WaitFor(const std::function<bool()>& condition) {
  for (int i = 0; i < 500; ++i) {
    if (condition()) return true;
    QTest::qWait(10);
  }
  return condition();
}

// A window the window manager has mapped and framed (openbox gives every
// window a title bar).
bool Framed(const QWidget* window) {
  const QWindow* handle = window->windowHandle();
  return window->isVisible() && handle != nullptr && handle->isExposed() &&
         handle->frameMargins().top() > 0;
}

ScreenRect ScreenArea(bool workArea) {
  const QRect r = workArea ? QGuiApplication::primaryScreen()->availableGeometry()
                           : QGuiApplication::primaryScreen()->geometry();
  return {r.left(), r.top(), r.left() + r.width(), r.top() + r.height()};
}

ScreenPoint TopLeft(const QWidget* window) {
  const ScreenRect r = OuterRect(window);
  return {r.left, r.top};
}

ScreenPoint CentredOver(const QWidget* window, const QWidget* owner) {
  const ScreenRect r = OuterRect(window);
  return CenteredPlacement(OuterRect(owner), r.width(), r.height(),
                           MonitorWorkArea(const_cast<QWidget*>(owner)));
}

// The width a column of a view needs for its texts.
struct ColumnWidth : QTreeView {
  static int Needed(QTreeView* view, int column) {
    return (view->*(&ColumnWidth::sizeHintForColumn))(column);
  }
};

// Runs an X client to the end and returns what it printed.
QString RunClient(const QString& program, const QStringList& arguments) {
  QProcess process;
  process.start(program, arguments);
  if (!process.waitForFinished(10000)) {
    process.kill();
    process.waitForFinished();
    return QStringLiteral("<%1 did not finish>").arg(program);
  }
  return QString::fromLocal8Bit(process.readAllStandardOutput());
}

QString XProperty(const QWidget* window, const char* property) {
  return RunClient(
      QStringLiteral("xprop"),
      {QStringLiteral("-id"), QString::number(window->winId()), QLatin1String(property)});
}

// Moves a window by (dx, dy) through the window manager, as a user's drag of
// its title bar does: the request goes to openbox, which moves the frame and
// tells the program afterwards.
void MoveByWindowManager(const QWidget* window, int dx, int dy) {
  const QRect client = window->geometry();
  RunClient(QStringLiteral("xdotool"),
            {"windowmove", "--sync", QString::number(window->winId()),
             QString::number(client.left() + dx), QString::number(client.top() + dy)});
}

// Types text and keys through the X server into the focused window.
void TypeText(const QString& text) {
  RunClient(QStringLiteral("xdotool"), {"type", "--delay", "5", text});
}
void PressKey(const char* key) {
  RunClient(QStringLiteral("xdotool"), {"key", QLatin1String(key)});
}
// A click of the mouse through the X server on the middle of a widget.
void ClickWithMouse(const QWidget* widget) {
  const QPoint at = widget->mapToGlobal(widget->rect().center());
  // Without --sync, which waits for a move that never comes when the
  // pointer is already there.
  RunClient(QStringLiteral("xdotool"), {"mousemove", QString::number(at.x()),
                                        QString::number(at.y()), "sleep", "0.05", "click", "1"});
}

// Answers the program's own message boxes as they come, each once it is
// framed and active: `answer` looks at the box and presses a key.
class BoxWatcher {
 public:
  explicit BoxWatcher(std::function<void(QMessageBox*)> answer) : answer_(std::move(answer)) {
    QObject::connect(&timer_, &QTimer::timeout, [this] {
      auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
      // A later box may take the place of one that has gone.
      if (box == nullptr) last_ = nullptr;
      if (box == nullptr || box == last_ || !Framed(box) || !box->isActiveWindow()) return;
      last_ = box;
      texts << box->text();
      answer_(box);
    });
    timer_.start(20);
  }
  QStringList texts;

 private:
  std::function<void(QMessageBox*)> answer_;
  QTimer timer_;
  QMessageBox* last_ = nullptr;
};

// The modal window on top once the window manager has framed and activated
// it, or none.
QWidget* FramedModal(const QWidget* other = nullptr) {
  QWidget* modal = nullptr;
  WaitFor([&] {
    modal = QApplication::activeModalWidget();
    return modal != nullptr && modal != other && Framed(modal) && modal->isActiveWindow();
  });
  return modal != nullptr && modal != other && Framed(modal) ? modal : nullptr;
}

// Calls `opener`, which shows a modal window and returns once it is closed,
// and meanwhile hands that window to `drive` as soon as the window manager
// has framed it. Whatever `drive` leaves open is rejected, so a failing test
// never hangs.
void WithModal(const std::function<void()>& opener, const std::function<void(QWidget*)>& drive) {
  QTimer::singleShot(0, [&] {
    QWidget* modal = FramedModal();
    EXPECT_NE(modal, nullptr) << "no modal window was framed";
    if (modal == nullptr) return;
    drive(modal);
    // Keys and clicks from outside arrive through the event queue.
    WaitFor([&] { return !modal->isVisible(); });
    if (QApplication::activeModalWidget() == modal) {
      if (auto* dialog = qobject_cast<QDialog*>(modal)) dialog->reject();
    }
  });
  opener();
}

class DesktopTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("xcb"));
    ASSERT_TRUE(folder.isValid());
    SetOptionsFileOverride(folder.filePath(QStringLiteral("kesto.ini")));
    windows = std::make_unique<ProgramWindows>();
    FormMain = windows->main.get();
    FormEdit = windows->edit.get();
    FormDataIn = windows->dataIn.get();
    FormMain->OpenDialogFolder = folder.path();
    FormMain->SaveDialogFolder = folder.path();
    windows->main->show();
    ASSERT_TRUE(WaitFor([this] { return Framed(FormMain); }));
  }
  void TearDown() override { windows.reset(); }

  // Opens the editor from the menu and waits for its frame.
  void OpenEditor() {
    FormMain->Edit1->trigger();
    ASSERT_TRUE(WaitFor([this] { return Framed(FormEdit) && FormEdit->isActiveWindow(); }));
  }
  // Saves through Qt's save dialog, typing the name.
  void SaveAs(const QString& path) {
    WithModal([&] { FormMain->Save1->trigger(); },
              [&](QWidget*) {
                TypeText(path);
                PressKey("Return");
              });
  }
  QImage Graph() const { return FormMain->ImageGraph->canvas().image().copy(); }
  // The graph a first redraw of the filter with this title draws.
  QImage RedrawnWithTitle(const QString& file) const {
    Canvas canvas(GraphImageWidth, GraphImageHeight);
    GraphState graph;
    RedrawGraph(canvas, graph, windows->workspace.filter, FormMain->ReadControls(), file);
    return canvas.image();
  }
  QStringList Limits() const {
    QStringList texts;
    for (QLineEdit* box : {FormMain->EditSf, FormMain->EditEf, FormMain->EditMinL,
                           FormMain->EditMaxL, FormMain->EditMinD, FormMain->EditMaxD})
      texts << box->text();
    return texts;
  }

  QStringList Files() const {
    QStringList files = QDir(folder.path()).entryList(QDir::Files);
    files.removeAll(QStringLiteral("kesto.ini"));
    return files;
  }

  QTemporaryDir folder;
  std::unique_ptr<ProgramWindows> windows;
  TFormMain* FormMain = nullptr;
  TFormEdit* FormEdit = nullptr;
  TFormDataIn* FormDataIn = nullptr;
};

}  // namespace

TEST_F(DesktopTest, TheMainWindowOpensWithItsFrameCentredOnTheScreen) {
  EXPECT_EQ(FormMain->centralWidget()->size(), QSize(785, 535));
  const ScreenRect outer = OuterRect(FormMain);
  EXPECT_GT(outer.height(), FormMain->height());  // the frame is counted
  EXPECT_EQ(TopLeft(FormMain),
            CenteredPlacement(ScreenArea(false), outer.width(), outer.height(), ScreenArea(true)));
}

TEST_F(DesktopTest, EditorAndElementDialogBelongToTheMainWindowAndStayModeless) {
  FormMain->LoadTransferFile(Fixtures + "plain-three-stages.csv");
  FormMain->Edit1->trigger();
  ASSERT_TRUE(WaitFor([this] { return Framed(FormEdit); }));
  FormDataIn->FillElementDialog(1);
  FormDataIn->show();
  ASSERT_TRUE(WaitFor([this] { return Framed(FormDataIn); }));

  // Owned windows: the window manager and task bars see WM_TRANSIENT_FOR.
  const QString mainId = QStringLiteral("0x%1").arg(FormMain->winId(), 0, 16);
  for (QWidget* window : {static_cast<QWidget*>(FormEdit), static_cast<QWidget*>(FormDataIn)}) {
    const QString transient = XProperty(window, "WM_TRANSIENT_FOR");
    EXPECT_TRUE(transient.contains(mainId)) << transient.toStdString();
    EXPECT_EQ(window->windowHandle()->transientParent(), FormMain->windowHandle());
  }
  EXPECT_FALSE(XProperty(FormMain, "WM_TRANSIENT_FOR").contains(QLatin1String("window id")));
  EXPECT_EQ(FormEdit->windowTitle(), QStringLiteral("Edit"));
  EXPECT_EQ(FormDataIn->windowTitle(), QStringLiteral("Data modify"));

  // Modeless: all three windows stay usable, each centred on its owner with
  // the frames counted.
  EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
  EXPECT_TRUE(FormMain->isEnabled() && FormEdit->isEnabled());
  const ScreenRect main = OuterRect(FormMain), edit = OuterRect(FormEdit),
                   data = OuterRect(FormDataIn);
  EXPECT_EQ(TopLeft(FormEdit), (ScreenPoint{main.left + main.width() / 2 - edit.width() / 2,
                                            main.top + main.height() / 2 - edit.height() / 2}));
  EXPECT_EQ(TopLeft(FormDataIn), (ScreenPoint{edit.left + edit.width() / 2 - data.width() / 2,
                                              edit.top + edit.height() / 2 - data.height() / 2}));
}

TEST_F(DesktopTest, MessageBoxesOpenWithTheirFramesCentredAndInsideTheWorkArea) {
  const ScreenRect work = MonitorWorkArea(FormMain);
  const struct {
    const char* where;
    ScreenPoint mainAt;
  } cases[] = {
      {"centre", TopLeft(FormMain)},
      {"top left corner", {work.left, work.top}},
      {"off the bottom right", {work.right - 150, work.bottom - 60}},
  };
  for (const auto& c : cases) {
    FormMain->move(c.mainAt.x, c.mainAt.y);
    ASSERT_TRUE(WaitFor([&] { return TopLeft(FormMain) == c.mainAt; })) << c.where;
    Answer answer = Answer::Ok;
    WithModal(
        [&] { answer = MessageDlgCentered(OverwriteQuestion, MsgCustom, MbYes | MbNo, FormMain); },
        [&](QWidget* box) {
          EXPECT_EQ(TopLeft(box), CentredOver(box, FormMain)) << c.where;
          const ScreenRect outer = OuterRect(box);
          EXPECT_TRUE(outer.left >= work.left && outer.right <= work.right &&
                      outer.top >= work.top && outer.bottom <= work.bottom)
              << c.where;
          QList<QString> texts;
          for (QAbstractButton* b : static_cast<QMessageBox*>(box)->buttons()) texts << b->text();
          EXPECT_TRUE(texts.contains(QStringLiteral("はい(&Y)")));
          PressKey("Escape");
        });
    EXPECT_EQ(answer, Answer::No) << c.where;
  }
}

TEST_F(DesktopTest, FileDialogsOpenCentredInJapaneseAndTheUserMovesThemFreely) {
  QFile(folder.filePath("three.csv")).open(QIODevice::WriteOnly);
  for (QAction* command : {FormMain->Load1, FormMain->Save1}) {
    // Twice each: every opening is placed, and every opening lets the user
    // drag it.
    for (int opening = 0; opening < 2; ++opening) {
      WithModal(
          [&] { command->trigger(); },
          [&](QWidget* modal) {
            auto* dialog = qobject_cast<QFileDialog*>(modal);
            ASSERT_NE(dialog, nullptr);
            EXPECT_TRUE(WaitFor([&] { return TopLeft(dialog) == CentredOver(dialog, FormMain); }))
                << command->objectName().toStdString();

            // Qt's own texts read Japanese.
            EXPECT_EQ(dialog->findChild<QLabel*>("fileTypeLabel")->text(),
                      QStringLiteral("ファイルの種類:"));
            EXPECT_EQ(dialog->findChild<QLabel*>("lookInLabel")->text(),
                      QStringLiteral("アドレス:"));
            auto* buttons = dialog->findChild<QDialogButtonBox*>("buttonBox");
            EXPECT_EQ(buttons->button(QDialogButtonBox::Cancel)->text(),
                      QStringLiteral("キャンセル"));

            // Every column of the detail view is as wide as its texts.
            auto* details = dialog->findChild<QTreeView*>("treeView");
            ASSERT_NE(details, nullptr);
            EXPECT_TRUE(
                WaitFor([&] { return details->model()->rowCount(details->rootIndex()) > 0; }));
            for (int column = 1; column < details->header()->count(); ++column)
              EXPECT_GE(details->header()->sectionSize(column),
                        ColumnWidth::Needed(details, column))
                  << column;

            // Three drags in a row, each of them stays. They begin once the
            // dialog has opened, which on a busy machine can take a while.
            const FileDialogHook* hook = command == FormMain->Load1 ? FormMain->FOpenDialog1Hook
                                                                    : FormMain->FSaveDialog1Hook;
            EXPECT_TRUE(WaitFor([&] { return !hook->Opening(); }));
            for (int drag = 1; drag <= 3; ++drag) {
              const ScreenPoint from = TopLeft(dialog);
              const ScreenPoint to{from.x + 37, from.y + 23};
              MoveByWindowManager(dialog, 37, 23);
              EXPECT_TRUE(WaitFor([&] { return TopLeft(dialog) == to; }))
                  << "drag " << drag << " from " << from.x << ", " << from.y << " ended at "
                  << TopLeft(dialog).x << ", " << TopLeft(dialog).y;
            }
            PressKey("Escape");
          });
    }
  }
}

TEST_F(DesktopTest, SavingAgainOffersTheSameNameAndWritesNoSecondFile) {
  const QString typed = folder.filePath("abc.csv");
  WithModal([&] { FormMain->Save1->trigger(); },
            [&](QWidget*) {
              TypeText(typed);
              PressKey("Return");
            });
  ASSERT_EQ(Files(), QStringList{"abc.csv"});

  // Enter takes the offered name; the program asks before replacing the
  // file, after the dialog has closed: a watcher answers "yes" with the key.
  QString offered;
  QStringList questions;
  QTimer answerer;
  QObject::connect(&answerer, &QTimer::timeout, [&] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (box == nullptr || !Framed(box) || !box->isActiveWindow() ||
        (!questions.isEmpty() && questions.back() == box->text()))
      return;
    questions << box->text();
    PressKey("y");
  });
  answerer.start(20);
  WithModal([&] { FormMain->Save1->trigger(); },
            [&](QWidget* dialog) {
              offered = dialog->findChild<QLineEdit*>("fileNameEdit")->text();
              PressKey("Return");
            });
  answerer.stop();
  EXPECT_EQ(offered, QStringLiteral("abc.csv"));
  EXPECT_EQ(questions, QStringList{OverwriteQuestion});
  EXPECT_EQ(Files(), QStringList{"abc.csv"});
}

TEST_F(DesktopTest, ACompletedPathLeavesNoListOverTheGraph) {
  ASSERT_TRUE(QFile::copy(Fixtures + "plain-three-stages.csv", folder.filePath("three.csv")));
  QWidget* popup = nullptr;
  WithModal([&] { FormMain->Load1->trigger(); },
            [&](QWidget* dialog) {
              auto* edit = dialog->findChild<QLineEdit*>("fileNameEdit");
              popup = edit->completer()->popup();
              TypeText(folder.path() + "/th");
              EXPECT_TRUE(WaitFor([&] { return popup->isVisible(); }));
              TypeText("ree.csv");
              PressKey("Return");
              // The first Enter may only take the completion; the dialog
              // closes on the next one.
              if (!WaitFor([&] { return !dialog->isVisible(); })) PressKey("Return");
            });
  EXPECT_EQ(windows->workspace.currentFile, folder.filePath("three.csv"));
  ASSERT_NE(popup, nullptr);
  EXPECT_FALSE(popup->isVisible());
  EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
  // The mouse over the graph reaches the graph again.
  const QPoint over = FormMain->ImageGraph->mapToGlobal(QPoint(300, 200));
  RunClient(QStringLiteral("xdotool"),
            {"mousemove", "--sync", QString::number(over.x()), QString::number(over.y())});
  EXPECT_TRUE(WaitFor([this] { return !FormMain->LabelFreq->text().isEmpty(); }));
}

// The 表示 menu from the keyboard: Alt+V, then the items' letters. The mask
// tints the level view; the check report opens as a message box centred over
// the main window, fully on the work area, with the report's rows.
TEST_F(DesktopTest, TheViewMenuTogglesTheMaskAndOpensTheCheckReport) {
  FormMain->LoadTransferFile(QStringLiteral(KESTO_EXAMPLES_DIR "/butterworth-lpf5-1kHz.csv"));
  FormMain->activateWindow();
  ASSERT_TRUE(WaitFor([&] { return FormMain->isActiveWindow(); }));
  const QImage before = FormMain->ImageGraph->canvas().image();
  PressKey("alt+v");
  ASSERT_TRUE(WaitFor([&] { return FormMain->View1->isVisible(); }));
  QStringList items;
  for (QAction* a : FormMain->View1->actions())
    if (!a->isSeparator()) items << a->text();
  EXPECT_EQ(items, (QStringList{QStringLiteral("仕様マスク(&M)"), QStringLiteral("仕様の検証(&C)…"),
                                QStringLiteral("解析ウィンドウ(&A)")}));
  PressKey("m");
  ASSERT_TRUE(WaitFor([&] { return FormMain->MenuMask->isChecked(); }));
  EXPECT_NE(FormMain->ImageGraph->canvas().image(), before);

  // The item's box runs its own loop from within the key's handling: a
  // timer looks at it from inside that loop.
  const ScreenRect work = MonitorWorkArea(FormMain);
  QString text;
  bool seen = false;
  QTimer watcher;
  QObject::connect(&watcher, &QTimer::timeout, [&] {
    QWidget* box = QApplication::activeModalWidget();
    if (seen || box == nullptr || !Framed(box) || !box->isActiveWindow()) return;
    seen = true;
    EXPECT_EQ(TopLeft(box), CentredOver(box, FormMain));
    const ScreenRect outer = OuterRect(box);
    EXPECT_TRUE(outer.left >= work.left && outer.right <= work.right && outer.top >= work.top &&
                outer.bottom <= work.bottom);
    text = static_cast<QMessageBox*>(box)->text();
    PressKey("Return");
  });
  watcher.start(20);
  PressKey("alt+v");
  ASSERT_TRUE(WaitFor([&] { return FormMain->View1->isVisible(); }));
  PressKey("c");
  EXPECT_TRUE(WaitFor([&] { return seen && QApplication::activeModalWidget() == nullptr; }));
  EXPECT_TRUE(text.contains(QStringLiteral("判定: 仕様を満たす"))) << text.toStdString();
  EXPECT_TRUE(text.contains(QStringLiteral("段3: 出力最大 "))) << text.toStdString();
}

TEST_F(DesktopTest, ContextMenusOfTheBoxesReadJapanese) {
  std::unique_ptr<QMenu> menu(FormMain->EditMaxL->createStandardContextMenu());
  QStringList texts;
  for (QAction* action : menu->actions())
    if (!action->isSeparator()) texts << action->text().section(QLatin1Char('\t'), 0, 0);
  ASSERT_FALSE(texts.isEmpty());
  EXPECT_TRUE(texts.contains(QStringLiteral("コピー(&C)"))) << texts.join('|').toStdString();
  EXPECT_FALSE(texts.contains(QStringLiteral("&Copy")));
}

// Run by the runner a second time with Xft.dpi 192 and QT_SCALE_FACTOR=2.
TEST_F(DesktopTest, HighDensityDesktopsShowTheWindowUnscaledAndOnScreen) {
  ASSERT_EQ(ScaleFactorAtStart, QByteArray("2"));
  ASSERT_TRUE(RunClient("xrdb", {"-query"}).contains(QLatin1String("192")));
  EXPECT_EQ(FormMain->devicePixelRatio(), 1.0);
  EXPECT_EQ(FormMain->centralWidget()->size(), QSize(785, 535));
  EXPECT_EQ(FormMain->ImageGraph->size(), QSize(766, 434));
  const ScreenRect outer = OuterRect(FormMain);
  const ScreenRect screen = ScreenArea(false);
  EXPECT_EQ(screen.width(), 1280);
  EXPECT_TRUE(outer.left >= screen.left && outer.right <= screen.right && outer.top >= screen.top &&
              outer.bottom <= screen.bottom);
}

// OK in the editor on an untouched filter, and a save, give back the file as
// it was, every digit; the saved name is the title from then on, in the
// window after more edits and in an exported picture.
TEST_F(DesktopTest, EditorOkAndSaveKeepEveryDigitAndTheSavedNameIsTheTitle) {
  const QString example = QStringLiteral(KESTO_EXAMPLES_DIR "/butterworth-lpf5-1kHz.csv");
  FormMain->LoadTransferFile(example);
  OpenEditor();
  ClickWithMouse(FormEdit->ButtonOK);
  ASSERT_TRUE(WaitFor([this] { return !FormEdit->isVisible(); }));
  const QString saved = folder.filePath("copy.csv");
  SaveAs(saved);
  ASSERT_EQ(Files(), QStringList{"copy.csv"});
  QFile original(example), copy(saved);
  ASSERT_TRUE(original.open(QIODevice::ReadOnly) && copy.open(QIODevice::ReadOnly));
  EXPECT_EQ(copy.readAll(), original.readAll());

  EXPECT_EQ(windows->workspace.currentFile, saved);
  OpenEditor();
  ClickWithMouse(FormEdit->ButtonOK);
  ASSERT_TRUE(WaitFor([this] { return !FormEdit->isVisible(); }));
  EXPECT_EQ(Graph(), RedrawnWithTitle(saved));
  const ExportedGraph svg = ExportGraph(ExportFormat::Svg, windows->workspace, Graph().size(),
                                        windows->workspace.currentFile);
  EXPECT_TRUE(svg.bytes.contains("copy")) << svg.bytes.left(2000).toStdString();
  EXPECT_FALSE(svg.bytes.contains("butterworth"));
}

// A design is a new document: no old title on it. Cancel returns the filter,
// its title and the axes the user had.
TEST_F(DesktopTest, CancelAfterADesignReturnsTheFilterTheTitleAndTheAxes) {
  const QString example = QStringLiteral(KESTO_EXAMPLES_DIR "/butterworth-lpf5-1kHz.csv");
  FormMain->LoadTransferFile(example);
  const Filter loaded = windows->workspace.filter;
  const QStringList limits = Limits();
  const QImage graph = Graph();
  OpenEditor();
  FormEdit->ComboBoxFtype->setCurrentIndex(FormEdit->ComboBoxFtype->findText("BPF"));
  FormEdit->LabeledEditFb->setText(QStringLiteral("200"));
  FormEdit->LabeledEditWs->setText(QStringLiteral("3"));
  ClickWithMouse(FormEdit->ButtonDesign);
  ASSERT_TRUE(WaitFor([&] { return Limits() != limits; }));
  EXPECT_EQ(windows->workspace.currentFile, QString());
  EXPECT_EQ(Graph(), RedrawnWithTitle(QString()));
  EXPECT_FALSE(FormEdit->EditOrder->placeholderText().isEmpty());

  ClickWithMouse(FormEdit->ButtonCan);
  ASSERT_TRUE(WaitFor([this] { return !FormEdit->isVisible(); }));
  EXPECT_EQ(windows->workspace.filter, loaded);
  EXPECT_EQ(windows->workspace.currentFile, example);
  EXPECT_EQ(Limits(), limits);
  EXPECT_EQ(Graph(), graph);
}

// Closing after a change asks, in a framed box centred over the window, in
// Japanese: キャンセル keeps the window, いいえ closes it without saving.
TEST_F(DesktopTest, ClosingAChangedFilterAsksFirst) {
  FormMain->LoadTransferFile(QStringLiteral(KESTO_EXAMPLES_DIR "/butterworth-lpf5-1kHz.csv"));
  windows->workspace.filter.stages[0].h = 2;
  QStringList buttons;
  bool centred = false;
  const char* key = "Escape";
  BoxWatcher watcher([&](QMessageBox* box) {
    centred = TopLeft(box) == CentredOver(box, FormMain);
    buttons.clear();
    for (QAbstractButton* b : box->buttons()) buttons << b->text();
    PressKey(key);
  });
  ClickWithMouse(FormMain->ButtonExit);
  ASSERT_TRUE(
      WaitFor([&] { return watcher.texts.size() == 1 && !QApplication::activeModalWidget(); }));
  EXPECT_EQ(watcher.texts, QStringList{UnsavedQuestion});
  EXPECT_TRUE(centred);
  EXPECT_TRUE(buttons.contains(QStringLiteral("キャンセル"))) << buttons.join('|').toStdString();
  EXPECT_TRUE(buttons.contains(QStringLiteral("はい(&Y)")));
  EXPECT_TRUE(FormMain->isVisible());

  key = "n";
  ClickWithMouse(FormMain->ButtonExit);
  EXPECT_TRUE(WaitFor([&] { return !FormMain->isVisible(); }));
  EXPECT_EQ(watcher.texts.size(), 2);
  EXPECT_TRUE(Files().isEmpty());
}

// kesto FILE.csv: the window comes up with the file loaded; a file that is
// not there gets the load's message over the window.
TEST_F(DesktopTest, AFileNamedOnTheCommandLineOpens) {
  windows.reset();
  const QString example = QStringLiteral(KESTO_EXAMPLES_DIR "/notch-50Hz-q10.csv");
  windows = std::make_unique<ProgramWindows>();
  FormMain = windows->main.get();
  FormEdit = windows->edit.get();
  FormDataIn = windows->dataIn.get();
  ShowProgram(*windows, {"kesto", example});
  ASSERT_TRUE(WaitFor([this] { return Framed(FormMain); }));
  EXPECT_TRUE(WaitFor([&] { return windows->workspace.currentFile == example; }));
  EXPECT_EQ(windows->workspace.filter, ReadTransferFile(example).filter);
  EXPECT_EQ(Graph(), RedrawnWithTitle(example));

  windows.reset();
  windows = std::make_unique<ProgramWindows>();
  FormMain = windows->main.get();
  bool centred = false;
  BoxWatcher watcher([&](QMessageBox* box) {
    centred = TopLeft(box) == CentredOver(box, FormMain);
    PressKey("Return");
  });
  ShowProgram(*windows, {"kesto", folder.filePath("missing.csv")});
  EXPECT_TRUE(
      WaitFor([&] { return watcher.texts.size() == 1 && !QApplication::activeModalWidget(); }));
  EXPECT_EQ(watcher.texts, QStringList{FileNotFoundMessage});
  EXPECT_TRUE(centred);
  EXPECT_TRUE(FormMain->isVisible());
}
