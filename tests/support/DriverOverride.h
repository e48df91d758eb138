// Wine's load order for one program: while an object lives, Wine refuses to
// load any library named nvapi64.dll into that program, wherever it lies, so
// the program meets a machine without a graphics driver.
#pragma once

#include <windows.h>

#include <string>

namespace testsupport {

class DriverDisabledFor {
public:
    explicit DriverDisabledFor(const std::wstring& programFileName);
    ~DriverDisabledFor();
    DriverDisabledFor(const DriverDisabledFor&) = delete;
    DriverDisabledFor& operator=(const DriverDisabledFor&) = delete;

private:
    std::wstring parent_;
    HKEY key_ = nullptr;
};

}  // namespace testsupport
