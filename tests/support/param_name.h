#pragma once
// Names for the cases of a parameterised test, made from how the case prints (its PrintTo): the
// letters and digits kept, a minus sign spelt out, every other run of characters one underscore,
// cut to kMaxPrintedName characters. A case that prints as "MB_OKCANCEL, Cancel" runs as
// ".../MB_OKCANCEL_Cancel", so ctest and failures read as names. NumberedPrintedName puts the
// case's index in front, for tables whose rows may print alike.

#include <gtest/gtest.h>

#include <cctype>
#include <string>

namespace testsupport {

inline constexpr std::size_t kMaxPrintedName = 60;

struct PrintedName {
    template <class Param>
    std::string operator()(const ::testing::TestParamInfo<Param>& info) const {
        const std::string printed = ::testing::PrintToString(info.param);
        std::string name;
        for (std::size_t i = 0; i < printed.size(); ++i) {
            const char c = printed[i];
            if (c == '-' && i + 1 < printed.size() &&
                std::isdigit(static_cast<unsigned char>(printed[i + 1]))) {
                name += "minus";
            } else if (std::isalnum(static_cast<unsigned char>(c))) {
                name += c;
            } else if (!name.empty() && name.back() != '_') {
                name += '_';
            }
        }
        if (name.size() > kMaxPrintedName) name.resize(kMaxPrintedName);
        while (!name.empty() && name.back() == '_') name.pop_back();
        return name.empty() ? std::to_string(info.index) : name;
    }
};

struct NumberedPrintedName {
    template <class Param>
    std::string operator()(const ::testing::TestParamInfo<Param>& info) const {
        return std::to_string(info.index) + "_" + PrintedName()(info);
    }
};

}  // namespace testsupport
