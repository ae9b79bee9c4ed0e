#include "platform/console.h"

#include <windows.h>

#include <cstdio>

namespace platform {
namespace {

HANDLE g_output = INVALID_HANDLE_VALUE;
UINT g_parent_code_page = 0;  // the console's output code page before ours; 0: not changed

bool redirected(HANDLE handle) {
  if (handle == nullptr || handle == INVALID_HANDLE_VALUE) return false;
  const DWORD type = GetFileType(handle);
  return type == FILE_TYPE_DISK || type == FILE_TYPE_PIPE;
}

}  // namespace

void console_prepare() {
  HANDLE output = GetStdHandle(STD_OUTPUT_HANDLE);
  if (redirected(output)) {
    g_output = output;  // a file or a pipe gets the bytes unchanged
    return;
  }
  // A GUI-subsystem program has no console of its own: use the parent's.
  if (AttachConsole(ATTACH_PARENT_PROCESS)) {
    const UINT before = GetConsoleOutputCP();
    if (before != 1252 && SetConsoleOutputCP(1252)) g_parent_code_page = before;
    g_output = CreateFileA("CONOUT$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                           nullptr, OPEN_EXISTING, 0, nullptr);
    return;
  }
  g_output = output;
}

void console_finish() {
  if (g_parent_code_page != 0) SetConsoleOutputCP(g_parent_code_page);
  g_parent_code_page = 0;
}

void console_write(const char* data, std::size_t length) {
  if (g_output == INVALID_HANDLE_VALUE) g_output = GetStdHandle(STD_OUTPUT_HANDLE);
  if (g_output == nullptr || g_output == INVALID_HANDLE_VALUE) return;
  while (length > 0) {
    DWORD written = 0;
    if (!WriteFile(g_output, data, static_cast<DWORD>(length), &written, nullptr) || written == 0) return;
    data += written;
    length -= written;
  }
}

bool locale_speaks_utf8() { return false; }

}  // namespace platform
