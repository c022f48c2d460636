/* A Windows program for the real-Wine test that cannot start: it imports a
 * function from vdz_absent.dll, which exists nowhere. The loader refuses it
 * before wmain runs, and says which library is missing. */
#include <windows.h>

__declspec(dllimport) int vdz_absent_call(void);

int wmain(void)
{
    return vdz_absent_call();
}
