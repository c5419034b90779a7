// A program starts by CreateProcess, never through the command interpreter; any other file opens
// by the shell's default action for its kind, as a double click in Explorer would open it.

#include <objbase.h>
#include <shellapi.h>
#include <windows.h>

#include <QDir>

#include "monitor/SystemLauncher.h"
#include "monitor/WindowsCommandLine.h"

namespace {

std::wstring Native(const QString& path) { return QDir::toNativeSeparators(path).toStdWString(); }

QString Reason(DWORD error) {
  switch (error) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
      return StartFailure::Missing();
    case ERROR_ACCESS_DENIED:
      return StartFailure::Denied();
    case ERROR_BAD_EXE_FORMAT:
    case ERROR_EXE_MACHINE_TYPE_MISMATCH:
      return StartFailure::NotAProgram();
    case ERROR_NO_ASSOCIATION:
      return StartFailure::NoApplication();
    default: {
      wchar_t* text = nullptr;
      const DWORD length =
          FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM |
                             FORMAT_MESSAGE_IGNORE_INSERTS,
                         nullptr, error, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
      const QString systemText =
          length ? QString::fromWCharArray(text, length).trimmed() : QString();
      LocalFree(text);
      return StartFailure::Other(int(error), systemText);
    }
  }
}

class WindowsLauncher final : public SystemLauncher {
 public:
  // The shell's default actions may be COM objects, which want a single-threaded apartment.
  WindowsLauncher()
      : m_com(
            SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE))) {
  }
  ~WindowsLauncher() override {
    if (m_com) CoUninitialize();
  }

  std::optional<QString> StartDetached(const LaunchCommand& command) override {
    return command.way == LaunchCommand::Way::Open ? Open(command.program) : Run(command);
  }

 private:
  static std::optional<QString> Run(const LaunchCommand& command) {
    const std::wstring program = Native(command.program);
    std::wstring line =
        WindowsCommandLine(QDir::toNativeSeparators(command.program), command.arguments)
            .toStdWString();
    const std::wstring folder = Native(command.workingDirectory);
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    // No handle of the monitor's passes on; a console program gets a console of its own.
    if (!CreateProcessW(program.c_str(), line.data(), nullptr, nullptr, FALSE,
                        CREATE_DEFAULT_ERROR_MODE, nullptr,
                        folder.empty() ? nullptr : folder.c_str(), &startup, &process))
      return Reason(GetLastError());
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    return std::nullopt;
  }

  static std::optional<QString> Open(const QString& file) {
    const std::wstring path = Native(file);
    const std::wstring folder = Native(QFileInfo(file).absolutePath());
    SHELLEXECUTEINFOW open{};
    open.cbSize = sizeof open;
    // No dialog of the shell's own when no application takes the file: the monitor tells that
    // by its notice, as it tells every failure. NOASYNC: the call ends once the start is done.
    open.fMask = SEE_MASK_NOASYNC | SEE_MASK_FLAG_NO_UI;
    open.lpFile = path.c_str();
    open.lpDirectory = folder.c_str();
    open.nShow = SW_SHOWNORMAL;
    if (ShellExecuteExW(&open)) return std::nullopt;
    const DWORD error = GetLastError();
    // The shell's own code says it best where it gives one (Wine sets no fitting last error).
    switch (reinterpret_cast<INT_PTR>(open.hInstApp)) {
      case SE_ERR_NOASSOC:
        return StartFailure::NoApplication();
      case SE_ERR_FNF:
      case SE_ERR_PNF:
        return StartFailure::Missing();
      case SE_ERR_ACCESSDENIED:
        return StartFailure::Denied();
      default:
        return Reason(error);
    }
  }

  bool m_com;
};

}  // namespace

std::unique_ptr<SystemLauncher> MakeSystemLauncher() { return std::make_unique<WindowsLauncher>(); }
