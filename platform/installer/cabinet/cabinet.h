/* The cabinet library's interface: two functions and the records they exchange with the
 * installer. The installer loads the library at run time by name and takes the two functions
 * by their export names, so this header is all it shares with the library.
 *
 * CreateMemoryFile registers a cabinet that lies in memory (the caller keeps it mapped);
 * DecompressCab walks its files in order and, for each, asks the installer through the copy
 * notification (kind 2) what to do: a handle above 0 is an open file descriptor the library
 * writes the file's bytes to, after which it sends the close notification (kind 3) with that
 * handle; 0 skips the file; -1 stops the extraction with error 11. While a file is written, the
 * progress callback hears (kind 2) how many bytes of the cabinet were read for it. */
#ifndef SETUP_PLATFORM_CABINET_H
#define SETUP_PLATFORM_CABINET_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

enum {
  kCabinetNotifyCopy = 2,
  kCabinetNotifyClose = 3,
};

enum {
  kCabinetErrorCorrupt = 4,
  kCabinetErrorMemory = 5,
  kCabinetErrorTarget = 8,
  kCabinetErrorAborted = 11,
};

typedef struct TCabinetNotification {
  uint32_t size;    /* the file's length in bytes */
  const char* name; /* its name as stored, zero-terminated */
  uint8_t unused[8];
  const char* directory; /* the text handed to DecompressCab */
  intptr_t handle;       /* close notification: what the copy notification returned */
  uint16_t date;         /* MS-DOS date */
  uint16_t time;         /* MS-DOS time */
  uint16_t attributes;
} TCabinetNotification;

/* 32 bytes; the offsets are part of the interface. */
typedef struct TCabinetProgress {
  uint8_t kind; /* 0 cabinet opened, 1 folder started, 2 a block written */
  uint8_t unused1[19];
  uint16_t sizeA; /* offset 20: bytes of the block */
  uint16_t unused2;
  uint32_t value; /* offset 24 */
  uint16_t sizeB; /* offset 28 */
  uint16_t unused3;
} TCabinetProgress;

#pragma pack(push, 1)
typedef struct TCabinetError {
  uint8_t code;    /* 4 corrupt, 5 out of memory, 8 target file, 11 aborted */
  uint32_t detail; /* code 8 from the library: the errno value of the failed write */
  int32_t failed;  /* non-zero: the call failed */
} TCabinetError;
#pragma pack(pop)

typedef intptr_t (*CabinetNotifyProc)(int kind, TCabinetNotification* notification);
typedef int (*CabinetProgressProc)(TCabinetProgress* progress);

typedef int (*CreateMemoryFileProc)(const void* data, uint32_t size, int mode);
typedef int (*DecompressCabProc)(void* reserved, CabinetNotifyProc notify, CabinetProgressProc progress,
                                 TCabinetError* error, const char* directory);

#ifdef __cplusplus
}
#endif

#endif
