/*
 * Compiles the line-based resource script into a ResourceMap keyed by type and id. Tokenize splits
 * each line into bare words and quoted texts, Number parses ids and types, and ReadFile reads
 * file-backed resources relative to the script's folder. Every error on a line, including a file
 * that cannot be read, surfaces as a ResourceScriptError, and CompileResourceScript prefixes it
 * with the line number.
 */
#include "installer/tools/resource_script.hpp"

#include <cctype>
#include <charconv>
#include <fstream>
#include <iterator>
#include <sstream>
#include <vector>

#include "installer/companion/companion_library.hpp"

namespace setup {
namespace {

// `quoted` keeps a quoted "12" or "#x" from being taken as a number or as a comment.
struct Token {
  std::string text;
  bool quoted = false;
};

// Gives the value of one hexadecimal digit, or -1 when `c` is not one.
int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Splits one line into words and quoted texts (escapes resolved).
std::vector<Token> Tokenize(std::string_view line) {
  std::vector<Token> tokens;
  std::size_t i = 0;
  while (i < line.size()) {
    if (std::isspace(static_cast<unsigned char>(line[i]))) {
      ++i;
      continue;
    }
    Token token;
    // A bare word runs to the next whitespace, and a quote inside it is kept as an ordinary
    // character.
    if (line[i] != '"') {
      while (i < line.size() && !std::isspace(static_cast<unsigned char>(line[i]))) token.text += line[i++];
      tokens.push_back(std::move(token));
      continue;
    }
    token.quoted = true;
    ++i;
    bool closed = false;
    while (i < line.size()) {
      const char c = line[i++];
      if (c == '"') {
        closed = true;
        break;
      }
      if (c != '\\') {
        token.text += c;
        continue;
      }
      // A backslash at the end of the line leaves `closed` false, so the line is reported as
      // unterminated text.
      if (i >= line.size()) break;
      const char e = line[i++];
      switch (e) {
        case 'n': token.text += '\n'; break;
        case 't': token.text += '\t'; break;
        case '0': token.text += '\0'; break;
        case '"': token.text += '"'; break;
        case '\\': token.text += '\\'; break;
        case 'x': {
          // Exactly two digits are read, so \x4a gives 4*16+10 = 74. A missing or non-hexadecimal
          // digit throws.
          const int hi = i < line.size() ? HexDigit(line[i]) : -1;
          const int lo = i + 1 < line.size() ? HexDigit(line[i + 1]) : -1;
          if (hi < 0 || lo < 0) throw ResourceScriptError("\\x needs two hexadecimal digits");
          token.text += static_cast<char>(hi * 16 + lo);
          i += 2;
          break;
        }
        default: throw ResourceScriptError(std::string("unknown escape \\") + e);
      }
    }
    if (!closed) throw ResourceScriptError("unterminated quoted text");
    tokens.push_back(std::move(token));
  }
  return tokens;
}

std::uint32_t Number(const Token& token) {
  std::uint32_t value = 0;
  const char* end = token.text.data() + token.text.size();
  const auto [ptr, ec] = std::from_chars(token.text.data(), end, value);
  // from_chars reads an unsigned decimal only, so signs, hex prefixes, trailing characters ("12x")
  // and values above 4294967295 are all refused, as is any quoted token.
  if (token.quoted || ec != std::errc() || ptr != end) throw ResourceScriptError("'" + token.text + "' is not a number");
  return value;
}

std::string ReadFile(const std::filesystem::path& path) {
  try {
    return ReadWholeFileOrThrow(path);
  } catch (const CompanionLoadError& e) {
    // Rethrown as a script error so that the handler in CompileResourceScript adds the line
    // number.
    throw ResourceScriptError(std::string("cannot read ") + e.what());
  }
}

}  // namespace

ResourceMap CompileResourceScript(std::string_view script, const std::filesystem::path& baseDir) {
  ResourceMap resources;
  std::istringstream lines{std::string(script)};
  std::string line;
  for (int lineNo = 1; std::getline(lines, line); ++lineNo) {
    try {
      const auto tokens = Tokenize(line);
      // Only an unquoted first word beginning with '#' marks a comment.
      if (tokens.empty() || (!tokens[0].quoted && tokens[0].text.starts_with('#'))) continue;
      const std::string& keyword = tokens[0].text;
      const bool typed = keyword == "RESOURCE" || keyword == "DATA";
      const std::size_t wanted = typed ? 4 : 3;
      // The token count is checked before the keyword is recognised, so an unknown keyword with
      // the wrong count gets the count message instead of "unknown statement".
      if (tokens.size() != wanted || !tokens.back().quoted)
        throw ResourceScriptError(keyword + " needs " + (typed ? "a type, an id" : "an id") + " and a quoted text");
      ResourceKey key;
      if (keyword == "STRING") key.type = kStringResource;
      else if (keyword == "DIALOG") key.type = kDialogResource;
      else if (keyword == "BITMAP") key.type = kBitmapResource;
      else if (typed) key.type = Number(tokens[1]);
      else throw ResourceScriptError("unknown statement " + keyword);
      // The id is the token just before the text: index 2 for RESOURCE and DATA, index 1
      // otherwise.
      key.id = Number(tokens[wanted - 2]);
      const std::string& text = tokens.back().text;
      // STRING and DATA keep the quoted text itself. DIALOG, BITMAP and RESOURCE treat it as a
      // file name under baseDir.
      std::string data = (keyword == "STRING" || keyword == "DATA") ? text : ReadFile(baseDir / text);
      // A second statement with the same type and id is refused rather than replacing the first.
      if (!resources.emplace(key, std::move(data)).second) throw ResourceScriptError("resource defined twice");
    } catch (const ResourceScriptError& e) {
      throw ResourceScriptError("line " + std::to_string(lineNo) + ": " + e.what());
    }
  }
  return resources;
}

}  // namespace setup
