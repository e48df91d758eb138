// The small HID layer: the list of opened devices, and overlapped reads and
// writes of HID reports with report id 0, bounded by time-outs.
#pragma once

// A transfer is the report id byte and the data: at most 516 bytes.
constexpr int kHidTransferLimit = 516;

// Closes every listed device; then, with max above 0, opens up to max devices
// that pass the filter (a filter of 0 or less matches anything) and returns
// how many were opened.
int HidOpen(int max, int vendorId, int productId, int usagePage, int usage);
// Data bytes copied (the report id removed), 0 on time-out, -1 on error.
int HidRead(int index, unsigned char* buffer, int length, int timeoutMs);
// Data bytes written, 0 on time-out, -1 on error.
int HidWrite(int index, const unsigned char* data, int length, int timeoutMs);
