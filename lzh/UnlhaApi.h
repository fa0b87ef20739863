// The archiver module's entry points, as the program loads them at run time
// (dlopen/QLibrary) from its system directory. Plain C, so that the module can
// be built and replaced on its own.
#pragma once

#ifdef __cplusplus
extern "C" {
#endif

// File name of the module inside the system directory.
#define KELBRIN_UNLHA_MODULE_FILE "libunlha32.so"

// Runs one archiver command line (code page 932, NUL-terminated), such as
//   a -a2r2x1 A:\BACKUP.LZH C:\DATA\ *.doc *.xls
// Windows paths are resolved through the drive map. Returns 0 on success and
// non-zero on failure; a short message (Japanese, code page 932) goes into
// output, cut to fit and NUL-terminated.
typedef int (*UnlhaFunction)(void* window, const char* commandLine, char* output, unsigned long outputSize);
int Unlha(void* window, const char* commandLine, char* output, unsigned long outputSize);

// Called often during a command (at least every few hundred milliseconds of
// work) with the member being processed (UTF-8) and the bytes done of all
// bytes the command will process. Return 0 to go on; any other value cancels
// the command, which then fails and leaves any existing archive as it was.
typedef int (*UnlhaProgressCallback)(void* user, const char* memberUtf8, long long doneBytes, long long totalBytes);
typedef void (*UnlhaSetProgressCallbackFunction)(UnlhaProgressCallback callback, void* user);
// Registers the callback for the following calls of Unlha; null removes it.
void UnlhaSetProgressCallback(UnlhaProgressCallback callback, void* user);

#ifdef __cplusplus
}
#endif
