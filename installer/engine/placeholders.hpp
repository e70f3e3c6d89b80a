#pragma once
// Placeholders in the installer's texts: folder tokens such as <InstallDir> and component
// names in brackets, which stand for the component's target folder.

#include <cstddef>
#include <string>
#include <string_view>

#include "installer/engine/state.hpp"

namespace setup {

// The text with its placeholders expanded. Unknown tokens, tokens whose value is empty and
// bracketed names that are no component stay as they are; inserted values are not scanned
// again, and a component whose target folder names itself (directly or through others) is
// left unexpanded at the repetition. A text whose expansion would grow by more than 64 KiB
// (component folders naming each other many times over) is returned unexpanded.
std::string ExpandPlaceholders(const SetupState& state, std::string_view text);

// Expands `buffer` in place, writing at most size - 1 characters and a terminating zero;
// returns the length of the full expansion. The form handed to the companion library.
std::size_t ExpandPlaceholdersCallback(const SetupState& state, char* buffer, std::size_t size);

// The callback as the companion library's exports take it (ZorpExpandProc), with the state
// as context. Called from the library's code, it lets no exception out: a resource that
// cannot be read leaves the text as it is, and the installer meets the damage on its own side.
std::size_t ExpandPlaceholdersForCompanion(void* state, char* buffer, std::size_t size);

// The companion library's product registry key: Software\<company>\<product>\<version>
// and, when `sub` is not empty, \<sub> (registry keys have "\" between their parts).
std::string BuildProductKey(const SetupState& state, std::string_view sub = {});

}  // namespace setup
