#include "core/circuit/SpiceRun.h"

#include "core/text/AsciiCase.h"

#include <ngspice/sharedspice.h>

#include <algorithm>
#include <mutex>
#include <utility>

// ngspice as a library, and what it asks of the program that links it:
// - There is one simulator per process. Its circuits, results and settings
//   are global variables, and it must never be entered from two threads at
//   once: every call below holds one mutex. ngSpice_Init is called once;
//   it reads `.spiceinit` from the working folder or the home folder if one
//   is there, as the ngspice program does.
// - It prints through a callback, line by line, each line starting with
//   "stdout " or "stderr ", on the calling thread while a call runs. The
//   return codes say nothing of errors in a deck (a deck it cannot read
//   still returns 0), so the printed lines and the plot left current tell
//   whether a run worked.
// - On an error it does not recover from (a `.subckt` without `.ends`, an
//   undefined parameter) and on the command `quit`, it calls the exit
//   callback, abandons the call (a longjmp back into ngSpice_Circ or
//   ngSpice_Command) and "awaits to be detached": the library is meant to be
//   unloaded and loaded again. Linked into the program, it cannot be, and
//   measured on ngspice 39 it is not fit to go on: after an undefined
//   parameter every later deck fails the same way, after `quit` the next
//   call crashes, and calling ngSpice_Init again faults inside ngspice. So
//   after the first exit nothing more is sent to ngspice in this process.
// - Looking a vector up by name falls back to the plot of constants ("pi",
//   "e", "boltz" ..) and knows special names ("all"), so nodes are looked for
//   among the names the analysis's own plot lists.

namespace {

using Complex = std::complex<double>;

constexpr int FrequencyVector = 2;  // ngspice's vector type SV_FREQUENCY
constexpr int VoltageVector = 3;    // SV_VOLTAGE

// The library's state as this file keeps it; the callbacks write into it
// while a call made under its mutex runs.
struct Library {
  std::mutex mutex;
  bool started = false;
  bool exited = false;              // ngspice asked to be unloaded: it is not called again
  bool quit = false;                // .. because of `quit`, not an error
  std::vector<std::string> errors;  // the "stderr" lines since they were last cleared
  std::string lastOutput;           // the last "stdout" line
};

Library& TheLibrary() {
  static Library library;
  return library;
}

int OnPrint(char* text, int, void* user) {
  Library& library = *static_cast<Library*>(user);
  std::string_view line(text);
  while (line.ends_with(' ')) line.remove_suffix(1);  // some messages end in a space
  try {
    if (line.starts_with("stderr ")) {
      library.errors.emplace_back(line.substr(7));
    } else {
      if (line.starts_with("stdout ")) line.remove_prefix(7);
      library.lastOutput = line;
    }
  } catch (...) {  // out of memory: the line is lost, nothing may unwind into ngspice
  }
  return 0;
}

int OnExit(int, NG_BOOL, NG_BOOL quit, int, void* user) {
  Library& library = *static_cast<Library*>(user);
  library.exited = true;
  library.quit = quit;
  return 0;
}

void Command(const char* command) {
  std::string text(command);
  ngSpice_Command(text.data());
}

bool MentionsError(std::string_view line) {
  for (std::size_t i = 0; i + 5 <= line.size(); ++i)
    if (SameTextIgnoringCase(line.substr(i, 5), "error")) return true;
  return false;
}

// ngspice's message about what went wrong: from its first error line (or
// its first line to the error stream when none says "error"), at most three
// lines, leaving out the notice of the exit itself.
std::string Excerpt(const Library& library) {
  std::vector<std::string_view> lines;
  for (const std::string& line : library.errors)
    if (line.find("awaits to be detached") == std::string::npos) lines.push_back(line);
  if (lines.empty()) return library.lastOutput;
  auto first = std::find_if(lines.begin(), lines.end(), MentionsError);
  if (first == lines.end()) first = lines.begin();
  std::string text;
  for (auto it = first; it != lines.end() && it != first + 3; ++it) {
    if (!text.empty()) text += '\n';
    text += *it;
  }
  return text;
}

SpiceAc Failure(std::string error) {
  SpiceAc result;
  result.error = std::move(error);
  return result;
}

constexpr const char* Disabled = "このプログラムを起動し直すまで、ngspice での計算はできません。";

SpiceAc Stopped(const Library& library) {
  return Failure(std::string(library.quit ? "ngspice が終了しました（デッキの quit）。\n"
                                          : "ngspice が回復できないエラーで止まりました。\n") +
                 Excerpt(library) + '\n' + Disabled);
}

// The values of one vector of the current plot, looked up by the name the
// plot lists; `type` is 0 when there is no such vector.
struct Vector {
  int type = 0;
  std::vector<Complex> values;
};

Vector ReadVector(const std::string& name) {
  std::string text(name);
  const pvector_info info = ngGet_Vec_Info(text.data());
  Vector vector;
  if (info == nullptr || (info->v_compdata == nullptr && info->v_realdata == nullptr))
    return vector;
  vector.type = info->v_type;
  for (int i = 0; i < info->v_length; ++i)
    vector.values.push_back(info->v_compdata != nullptr
                                ? Complex(info->v_compdata[i].cx_real, info->v_compdata[i].cx_imag)
                                : Complex(info->v_realdata[i]));
  return vector;
}

// The result of the analysis just run: the frequencies and the named nodes'
// voltages, or why there are none.
SpiceAc ReadAc(const Library& library, const std::vector<std::string>& nodes) {
  const char* current = ngSpice_CurPlot();
  std::string plot = current != nullptr ? current : "";
  if (!plot.starts_with("ac"))
    return Failure("ngspice の AC 解析の結果がありません。\n" + Excerpt(library));
  std::vector<std::string> names;
  for (char** name = ngSpice_AllVecs(plot.data()); name != nullptr && *name != nullptr; ++name)
    names.emplace_back(*name);

  SpiceAc result;
  const Vector frequency = ReadVector("frequency");
  if (frequency.type != FrequencyVector || frequency.values.empty())
    return Failure("ngspice の AC 解析の結果が空です。\n" + Excerpt(library));
  for (const Complex& f : frequency.values) result.frequencies.push_back(f.real());

  for (const std::string& node : nodes) {
    const auto name = std::find_if(names.begin(), names.end(), [&](const std::string& n) {
      return SameTextIgnoringCase(n, node);
    });
    Vector voltage;
    if (name != names.end()) voltage = ReadVector(*name);
    if (voltage.type != VoltageVector || voltage.values.size() != frequency.values.size()) {
      std::string known;
      for (const std::string& n : names)
        if (n != "frequency" && n.find('#') == std::string::npos)
          known += (known.empty() ? "" : ", ") + n;
      return Failure("ngspice の結果にノード「" + node +
                     "」の電圧がありません。\n回路のノード: " + known);
    }
    result.voltages.push_back(std::move(voltage.values));
  }
  return result;
}

std::vector<std::string> Lines(std::string_view deck) {
  std::vector<std::string> lines;
  while (!deck.empty()) {
    const std::size_t end = std::min(deck.find('\n'), deck.size());
    std::string_view line = deck.substr(0, end);
    if (line.ends_with('\r')) line.remove_suffix(1);
    lines.emplace_back(line);
    deck.remove_prefix(std::min(end + 1, deck.size()));
  }
  return lines;
}

}  // namespace

// Builds with AddressSanitizer: ngspice keeps blocks that nothing points to
// any more (a few kilobytes over the tests' runs and errors), which the leak
// check at exit would report as the program's.
#if defined(__SANITIZE_ADDRESS__)  // g++
#define KESTO_LEAK_CHECK
#elif defined(__has_feature)  // clang
#if __has_feature(address_sanitizer)
#define KESTO_LEAK_CHECK
#endif
#endif
#ifdef KESTO_LEAK_CHECK
extern "C" const char* __lsan_default_suppressions() { return "leak:libngspice.so\n"; }
#endif

SpiceAc RunSpiceAc(std::string_view deck, const std::vector<std::string>& nodes) {
  Library& library = TheLibrary();
  const std::lock_guard lock(library.mutex);
  if (!library.started) {
    ngSpice_Init(OnPrint, nullptr, OnExit, nullptr, nullptr, nullptr, &library);
    library.started = true;
  }
  if (library.exited)
    return Failure(std::string("ngspice は前のエラーで止まっています。\n") + Disabled);

  library.errors.clear();
  library.lastOutput.clear();
  std::vector<std::string> lines = Lines(deck);
  std::vector<char*> pointers;
  for (std::string& line : lines) pointers.push_back(line.data());
  pointers.push_back(nullptr);
  ngSpice_Circ(pointers.data());
  if (library.exited) return Stopped(library);

  SpiceAc result;
  if (std::any_of(library.errors.begin(), library.errors.end(), MentionsError)) {
    result = Failure("ngspice がデッキを読めませんでした。\n" + Excerpt(library));
  } else {
    library.errors.clear();
    Command("run");
    if (library.exited) return Stopped(library);
    result = ReadAc(library, nodes);
  }
  // The next run starts from nothing: no circuit, no plot but the constants.
  Command("remcirc");
  Command("destroy all");
  if (library.exited) return Stopped(library);
  return result;
}
