#pragma once
// The rows of a list box in order, as their texts: what most list checks compare.

#include <string>
#include <vector>

#include "platform/controls/list_box.h"

namespace testsupport {

inline std::vector<std::string> ListRows(const CListBox& list) {
    std::vector<std::string> rows;
    for (int i = 0; i < list.GetCount(); ++i) {
        std::string text;
        list.GetText(i, text);
        rows.push_back(text);
    }
    return rows;
}

}  // namespace testsupport
