// Saves the registry's machine and users hives to two files, in the text of Wine's own registry
// files, for the installer test to compare before and after. (Saving is one request to the
// registry; exporting key by key takes a quarter of a minute.)
// Usage: registry_save MACHINE_FILE USERS_FILE  (Unix paths; the files are replaced)
#include "tests/win32/wine_check.h"

namespace {

// Saving a hive asks for the backup privilege, which an administrator holds but has not enabled.
bool EnableBackupPrivilege() {
    HANDLE token = nullptr;
    if (!OpenProcessToken(GetCurrentProcess(), TOKEN_ADJUST_PRIVILEGES, &token)) {
        return false;
    }
    TOKEN_PRIVILEGES privileges{};
    privileges.PrivilegeCount = 1;
    privileges.Privileges[0].Attributes = SE_PRIVILEGE_ENABLED;
    const bool enabled = LookupPrivilegeValueW(nullptr, L"SeBackupPrivilege", &privileges.Privileges[0].Luid) &&
                         AdjustTokenPrivileges(token, FALSE, &privileges, 0, nullptr, nullptr) &&
                         GetLastError() == ERROR_SUCCESS;
    CloseHandle(token);
    return enabled;
}

void Save(HKEY root, const wchar_t* unixPath) {
    const std::wstring path = WindowsPath(unixPath);
    DeleteFileW(path.c_str());
    const LONG result = RegSaveKeyW(root, path.c_str(), nullptr);
    if (result != ERROR_SUCCESS) {
        Fail("cannot save a hive to %s: error %ld", Escaped(path).c_str(), result);
    }
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    if (argc != 3) {
        std::fputs("usage: registry_save MACHINE_FILE USERS_FILE\n", stderr);
        return 2;
    }
    Expect(EnableBackupPrivilege(), "the backup privilege is enabled");
    Save(HKEY_LOCAL_MACHINE, argv[1]);
    Save(HKEY_USERS, argv[2]);
    return 0;
}
