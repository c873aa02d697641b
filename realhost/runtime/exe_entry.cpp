// The entry point of a console program built on this runtime.
#include <windows.h>

#include "crt_tables.h"

int main();

extern "C" int __cdecl mainCRTStartup() {
  int status = 1;
  // The start-up code is the one caller main may have.
#pragma clang diagnostic push
#pragma clang diagnostic ignored "-Wmain"
  if (realhost::RunInitializers()) status = main();
#pragma clang diagnostic pop
  realhost::RunTerminators();
  ExitProcess(static_cast<UINT>(status));
}
