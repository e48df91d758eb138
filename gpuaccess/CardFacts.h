// What the information page, the card menu and the settings keys read about a
// card, and its usage percentages.
#pragma once

int GetBIOSVersionNvAPI(int gpu, wchar_t* text, unsigned count);
int GetBusTypeNvAPI(int gpu, wchar_t* text, unsigned count);
int GetDriverVersionNvAPI(wchar_t* text, unsigned count);
// `text` holds at least 64 characters.
int GetFullNameNvAPI(int gpu, wchar_t* text);
int GetGpuCoreCount(int gpu);
int GetPCIIdentifiersNvAPI(int gpu, unsigned long* deviceWord, unsigned long* subsystemWord, unsigned long* revision,
                           unsigned long* extendedDeviceId);
int GetPartitionCountNvAPI(int gpu);
int GetRamType(int gpu, wchar_t* text, unsigned count);
int GetShaderPipeCountNvAPI(int gpu);
int GetShaderSubPipeCountNvAPI(int gpu);
// Domain 0 GPU, 4 frame buffer, 2 video engine, 3 bus interface; -1 when not available.
long GetUtilizationNvAPI(int gpu, int domain);
int GetVideoMemoryNvAPI(int gpu);

// Usage domains.
constexpr int kUsageGpu = 0;
constexpr int kUsageVideoEngine = 2;
constexpr int kUsageBusInterface = 3;
constexpr int kUsageFrameBuffer = 4;

// The full name's driver text: 64 ANSI bytes, not always terminated.
constexpr unsigned kFullNameBytes = 64;
