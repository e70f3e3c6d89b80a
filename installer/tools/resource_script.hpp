#pragma once
// The resource script from which a companion library's resources are compiled.
//
// One statement per line; blank lines and lines starting with '#' are ignored:
//   STRING   <id> "text"            a string of the string table
//   DIALOG   <id> "page.ui"         a dialog template (Qt Designer file)
//   BITMAP   <id> "picture.bmp"     a bitmap
//   RESOURCE <type> <id> "file"     a custom resource taken from a file
//   DATA     <type> <id> "bytes"    a custom resource written inline
// Quoted texts take the escapes \xNN (one raw byte), \n, \t, \0, \" and \\.
// File names are relative to the script's folder.

#include <filesystem>
#include <stdexcept>
#include <string>
#include <string_view>

#include "installer/companion/resource_archive.hpp"

namespace setup {

class ResourceScriptError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Compiles `script`; files are read from `baseDir`. Throws ResourceScriptError naming the line.
ResourceMap CompileResourceScript(std::string_view script, const std::filesystem::path& baseDir);

}  // namespace setup
