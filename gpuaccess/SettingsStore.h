// The settings of the main program in the current user's registry: the
// application key and one key per card, every value a REG_SZ text.
#pragma once

#include <windows.h>

int OpenAppRegKey(HKEY* out, const wchar_t* makerKey, const wchar_t* productKey);
int OpenGpuRegKey(int gpu, HKEY* out, const wchar_t* makerKey, const wchar_t* productKey);
// `size` holds the buffer size in bytes on entry and the bytes stored on return.
// Only REG_SZ values are read, and what is stored always ends with a null.
int ReadGpuRegValue(int gpu, const wchar_t* makerKey, const wchar_t* productKey, const wchar_t* name, BYTE* data,
                    DWORD* size);
// The same for a value of the application key.
int ReadAppRegValue(const wchar_t* makerKey, const wchar_t* productKey, const wchar_t* name, BYTE* data,
                    DWORD* size);
int WriteGpuRegInt(int gpu, const wchar_t* makerKey, const wchar_t* productKey, const wchar_t* name, int value);
int WriteGpuRegUInt(int gpu, const wchar_t* makerKey, const wchar_t* productKey, const wchar_t* name,
                    unsigned long value);
int WriteGpuRegString(int gpu, const wchar_t* makerKey, const wchar_t* productKey, const wchar_t* name,
                      const wchar_t* text);

// Formats the card key "%04X%04X%04X%04X" from the PCI device and subsystem words.
void FormatGpuCardKey(unsigned int deviceWord, unsigned int subsystemWord, wchar_t* text, int count);

// Writes `text` as REG_SZ with its terminating null; 0 ok, 1 on failure.
int SetRegText(HKEY key, const wchar_t* name, const wchar_t* text);
