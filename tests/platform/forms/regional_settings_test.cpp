// The decimal separator taken from the user's locale variables, in the order the C library
// gives them weight.
#include "platform/forms/regional_settings.hpp"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

using vemora::forms::systemRegionalSettings;

TEST(RegionalSettings, DecimalSeparatorFromTheLocaleVariables) {
    struct Case {
        const char *lcAll, *lcNumeric, *lang;
        char separator;
    };
    const Case cases[] = {
        {"de_DE.UTF-8", nullptr, nullptr, ','},
        {"en_GB.UTF-8", "de_DE.UTF-8", "de_DE.UTF-8", '.'},  // LC_ALL before all others
        {nullptr, "de_DE.UTF-8", "en_GB.UTF-8", ','},        // LC_NUMERIC before LANG
        {nullptr, nullptr, "de_DE.UTF-8", ','},
        {"C.UTF-8", nullptr, nullptr, '.'},
        {nullptr, nullptr, nullptr, '.'},
        {nullptr, nullptr, "xx_YY.UTF-8", '.'},  // not installed: the C locale
    };
    for (const Case& f : cases) {
        SCOPED_TRACE(testing::Message() << (f.lcAll ? f.lcAll : "-") << " " << (f.lcNumeric ? f.lcNumeric : "-") << " "
                                        << (f.lang ? f.lang : "-"));
        for (auto [name, value] : {std::pair{"LC_ALL", f.lcAll}, {"LC_NUMERIC", f.lcNumeric}, {"LANG", f.lang}}) {
            if (value) ::setenv(name, value, 1);
            else ::unsetenv(name);
        }
        EXPECT_EQ(systemRegionalSettings().decimalSeparator, f.separator);
    }
}

}  // namespace
