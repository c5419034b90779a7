#pragma once
// Which of Windows' two Run keys the autostart entry goes to. The machine's starts the monitor
// program at every user's log-on but only an administrator may write it; the user's own starts it
// at this user's log-on. A user who may not write the machine's key gets the entry in their own,
// rather than the error of a refused write. Free of Windows and of Qt, so that its table is tested
// on every platform.

#include <vector>

enum class RunKeyRoot { Machine, User };

struct RunKeyStep {
  enum Kind { Set, Delete };
  Kind kind;
  RunKeyRoot root;
  bool operator==(const RunKeyStep&) const = default;
};

// The steps, in order, that set the entry (`set`) or remove it, given which of the two keys could
// be opened for writing. A set writes one key, or none when neither could be opened, and removes
// the user's own entry beside the machine's, so that the program does not start twice at the
// user's log-on. A remove takes the entry from every key it may write.
inline std::vector<RunKeyStep> RunKeySteps(bool set, bool machineWritable, bool userWritable) {
  std::vector<RunKeyStep> steps;
  if (set) {
    if (machineWritable) {
      steps.push_back({RunKeyStep::Set, RunKeyRoot::Machine});
      if (userWritable) steps.push_back({RunKeyStep::Delete, RunKeyRoot::User});
    } else if (userWritable) {
      steps.push_back({RunKeyStep::Set, RunKeyRoot::User});
    }
    return steps;
  }
  if (machineWritable) steps.push_back({RunKeyStep::Delete, RunKeyRoot::Machine});
  if (userWritable) steps.push_back({RunKeyStep::Delete, RunKeyRoot::User});
  return steps;
}
