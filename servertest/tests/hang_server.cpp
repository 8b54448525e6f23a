// A stand-in for a server that never ends: it starts a copy of itself
// that never ends either, writes "PID CHILD_PID" into the file that the
// variable SETARMOUR_HANG_PIDS names, and waits for good.

#include <windows.h>

#include <cstdio>
#include <cwchar>
#include <string>

int wmain(int argc, wchar_t** argv) {
  if (argc > 1 && std::wcscmp(argv[1], L"child") == 0) {
    Sleep(INFINITE);
    return 0;
  }
  wchar_t self[MAX_PATH];
  if (GetModuleFileNameW(nullptr, self, MAX_PATH) == 0) return 1;
  std::wstring command = L"\"" + std::wstring(self) + L"\" child";
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION child{};
  if (!CreateProcessW(self, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                      &child)) {
    return 1;
  }
  const wchar_t* pids = _wgetenv(L"SETARMOUR_HANG_PIDS");
  if (pids == nullptr) return 1;
  const std::wstring temporary = std::wstring(pids) + L".tmp";
  FILE* file = _wfopen(temporary.c_str(), L"wb");
  if (file == nullptr) return 1;
  std::fprintf(file, "%lu %lu", GetCurrentProcessId(), child.dwProcessId);
  std::fclose(file);
  MoveFileExW(temporary.c_str(), pids, MOVEFILE_REPLACE_EXISTING);
  Sleep(INFINITE);
  return 0;
}
