/*
 * Remembers the global decimal-place and thousands-separator settings when built and writes them
 * back when destroyed, even if a failed assertion leaves the test early.
 */
#pragma once

#include "core/AppGlobals.h"

#include <utility>
#include <vector>

namespace gridtest {

// Lets a test set the number settings and puts them back when it ends.
class NumberSettings {
public:
    NumberSettings() : m_saved(all()) {}
    ~NumberSettings() {
        for (auto& [setting, value] : m_saved)
            *setting = value;
    }
    // A copy would write the old values back a second time, at its own end.
    NumberSettings(const NumberSettings&) = delete;
    NumberSettings& operator=(const NumberSettings&) = delete;

private:
    // Pairs each global's address with its present value; a setting left out here is not restored.
    static std::vector<std::pair<int*, int>> all() {
        std::vector<std::pair<int*, int>> out;
        for (int* v : {&point_qty, &point_weight, &point_marea, &point_price, &point_amt, &point_ratio,
                       &comma_qty, &comma_weight, &comma_marea, &comma_price, &comma_amt})
            out.emplace_back(v, *v);
        return out;
    }
    std::vector<std::pair<int*, int>> m_saved;
};

} // namespace gridtest
