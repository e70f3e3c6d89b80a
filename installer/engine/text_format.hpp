#pragma once
// Filling companion texts with a value. Companion texts are data, never a format for the
// C library: only the fields named here are recognised, every other character is kept.

#include <string>
#include <string_view>

namespace setup {

// Every "%1" replaced by `argument`.
std::string FormatPercentOne(std::string_view text, std::string_view argument);

// The first "%s" replaced by `argument` and "%%" by "%"; any other '%' stays as it is.
std::string FormatStringField(std::string_view text, std::string_view argument);

}  // namespace setup
