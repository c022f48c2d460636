/* A small Windows program for the real-Wine test: started as the emulator, it
 * writes beside itself how it was started, as Windows saw it:
 *   arvoline.args    the arguments after the program (CommandLineToArgvW), each
 *                    in UTF-8 and followed by a NUL byte
 *   arvoline.cmdline the whole command line (GetCommandLineW), in UTF-8
 *   arvoline.cwd     the current directory (GetCurrentDirectoryW), in UTF-8
 *   arvoline.opened  "yes" when the first argument opens from there, else "no"
 * The arguments are written last, under a temporary name and renamed, since a
 * reader waits for them. Where arvoline.stay lies beside it, it then runs on
 * until it is ended from outside, as a game does. */
#include <windows.h>
#include <shellapi.h>
#include <wchar.h>

static char* toUtf8(const wchar_t* text, int length, int* size)
{
    *size = WideCharToMultiByte(CP_UTF8, 0, text, length, NULL, 0, NULL, NULL);
    char* bytes = HeapAlloc(GetProcessHeap(), 0, (SIZE_T)*size + 1);
    if (bytes)
        WideCharToMultiByte(CP_UTF8, 0, text, length, bytes, *size, NULL, NULL);
    return bytes;
}

static int writeFile(const wchar_t* path, const char* bytes, DWORD size)
{
    HANDLE file = CreateFileW(path, GENERIC_WRITE, 0, NULL, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, NULL);
    if (file == INVALID_HANDLE_VALUE)
        return 0;
    DWORD written = 0;
    const BOOL ok = WriteFile(file, bytes, size, &written, NULL) && written == size;
    CloseHandle(file);
    return ok;
}

static int writeText(const wchar_t* dir, const wchar_t* name, const wchar_t* text)
{
    wchar_t path[MAX_PATH * 2];
    int size = 0;
    char* bytes = toUtf8(text, (int)wcslen(text), &size);
    swprintf(path, MAX_PATH * 2, L"%ls\\%ls", dir, name);
    return bytes && writeFile(path, bytes, (DWORD)size);
}

int wmain(void)
{
    wchar_t dir[MAX_PATH];
    const DWORD length = GetModuleFileNameW(NULL, dir, MAX_PATH);
    if (length == 0 || length >= MAX_PATH)
        return 1;
    wchar_t* slash = wcsrchr(dir, L'\\');
    if (!slash)
        return 1;
    *slash = L'\0';

    const wchar_t* line = GetCommandLineW();
    int argc = 0;
    wchar_t** argv = CommandLineToArgvW(line, &argc);
    if (!argv)
        return 1;

    wchar_t cwd[MAX_PATH * 2];
    if (GetCurrentDirectoryW(MAX_PATH * 2, cwd) == 0)
        return 1;

    int opened = 0;
    if (argc > 1) {
        HANDLE game = CreateFileW(argv[1], GENERIC_READ, FILE_SHARE_READ, NULL, OPEN_EXISTING,
                                  FILE_ATTRIBUTE_NORMAL, NULL);
        opened = game != INVALID_HANDLE_VALUE;
        if (opened)
            CloseHandle(game);
    }

    char* args = HeapAlloc(GetProcessHeap(), 0, 1);
    int total = 0;
    for (int i = 1; i < argc; ++i) {
        int size = 0;
        char* one = toUtf8(argv[i], (int)wcslen(argv[i]) + 1, &size); /* with its NUL */
        char* grown = one ? HeapReAlloc(GetProcessHeap(), 0, args, (SIZE_T)(total + size) + 1) : NULL;
        if (!grown)
            return 1;
        args = grown;
        CopyMemory(args + total, one, (SIZE_T)size);
        total += size;
    }

    wchar_t temporary[MAX_PATH * 2];
    wchar_t target[MAX_PATH * 2];
    swprintf(temporary, MAX_PATH * 2, L"%ls\\arvoline.args.tmp", dir);
    swprintf(target, MAX_PATH * 2, L"%ls\\arvoline.args", dir);
    if (!writeText(dir, L"arvoline.cmdline", line) || !writeText(dir, L"arvoline.cwd", cwd)
        || !writeText(dir, L"arvoline.opened", opened ? L"yes" : L"no") || !writeFile(temporary, args, (DWORD)total)
        || !MoveFileExW(temporary, target, MOVEFILE_REPLACE_EXISTING))
        return 1;
    wchar_t stay[MAX_PATH * 2];
    swprintf(stay, MAX_PATH * 2, L"%ls\\arvoline.stay", dir);
    while (GetFileAttributesW(stay) != INVALID_FILE_ATTRIBUTES)
        Sleep(100);
    return 0;
}
