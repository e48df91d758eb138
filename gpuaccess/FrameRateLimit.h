// The driver's frame-rate limit, a setting of its base profile that caps the
// frame rate of every application. No card: the driver settings are global.
#pragma once

// Frames per second; 0 when no limit is stored or a step fails.
unsigned long dump_frl();
// 0 removes the limit, any other value sets it. Failures are silent.
void modify_frl(int fps);
