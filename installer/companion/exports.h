/* The functions a companion library may export (C linkage, looked up by name).
   Every one is optional; the installer skips what is missing. Windows are passed as
   opaque handles. The placeholder callback expands the placeholders of `buffer` in place,
   writes at most size - 1 characters and a terminating zero, and returns the length of the
   full expansion; `context` is handed back to it unchanged. */
#ifndef SETUP_COMPANION_EXPORTS_H
#define SETUP_COMPANION_EXPORTS_H

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/* Marks a companion library's function as exported. */
#define ZORP_EXPORT __attribute__((visibility("default")))

typedef size_t (*ZorpExpandProc)(void* context, char* buffer, size_t size);

/* buffer (size bytes) holds the default installation folder; zero ends the installation. */
typedef int (*ZorpGetInstallDirProc)(void* mainWindow, char* buffer, size_t size, ZorpExpandProc expand,
                                     void* context);
/* Non-zero: look for a missing loose source file again; zero: give it up. */
typedef int (*ZorpPromptSourceProc)(void* mainWindow, intptr_t, intptr_t);
/* Non-zero marks a restart as needed. */
typedef int (*ZorpAfterInstallProc)(void* mainWindow, ZorpExpandProc expand, void* context);
/* Called when the page sequence runs past its last page. */
typedef void (*ZorpBeforeExitProc)(void* mainWindow);

#ifdef __cplusplus
}
#endif

#endif
