// Test names for the lighting tables: each case's `what`, letters and digits only.
#pragma once

#include <gtest/gtest.h>

#include <cctype>
#include <string>

namespace ledtest {

struct CaseName {
    template <class Case>
    std::string operator()(const testing::TestParamInfo<Case>& info) const {
        std::string name;
        for (const char* p = info.param.what; *p; ++p) {
            if (isalnum(static_cast<unsigned char>(*p))) name += *p;
        }
        return name;
    }
};

}  // namespace ledtest
