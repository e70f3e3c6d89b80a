/*
 * Two single-pass scanners fill a companion text with one value; the argument is inserted as it
 * is, so a '%' inside it is never expanded.
 */
#include "installer/engine/text_format.hpp"

namespace setup {

std::string FormatPercentOne(std::string_view text, std::string_view argument) {
  std::string out;
  out.reserve(text.size() + argument.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '%' && i + 1 < text.size() && text[i + 1] == '1') {
      out += argument;
      ++i;
    } else {
      out += text[i];
    }
  }
  return out;
}

std::string FormatStringField(std::string_view text, std::string_view argument) {
  std::string out;
  out.reserve(text.size() + argument.size());
  bool filled = false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char next = i + 1 < text.size() ? text[i + 1] : '\0';
    // "%%" is tested before "%s", so "%%s" gives a literal "%s".
    if (text[i] == '%' && next == '%') {
      out += '%';
      ++i;
    } else if (text[i] == '%' && next == 's' && !filled) {
      out += argument;
      // Later "%s" fields stay: "%s-%s" with "a" gives "a-%s".
      filled = true;
      ++i;
    } else {
      out += text[i];
    }
  }
  return out;
}

}  // namespace setup
