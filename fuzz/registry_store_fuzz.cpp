// A registry store file as found on disk: read, enumerated, and changed (which writes it anew).
#include <cstddef>
#include <cstdint>

#include "fuzz/sandbox.hpp"
#include "platform/installer/registry.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace setup::platform;
  const auto& root = fuzzing::FreshSandbox();
  Registry registry(root);
  fuzzing::WriteBytes(registry.fileOf(RootKey::LocalMachine), data, size);
  // A store the registry reports as damaged is neither walked nor changed, so only stores it
  // accepts reach the code below.
  if (registry.isDamaged(RootKey::LocalMachine)) return 0;
  // The walk reads every value of each top-level key and lists that key's own subkeys, one level
  // deep.
  for (const auto& key : registry.subKeys(RootKey::LocalMachine, "")) {
    for (const auto& name : registry.valueNames(RootKey::LocalMachine, key)) registry.value(RootKey::LocalMachine, key, name);
    registry.subKeys(RootKey::LocalMachine, key);
  }
  // The value is set and its key then deleted.
  registry.setValue(RootKey::LocalMachine, "Software\\Fuzz", "V", dwordValue(1));
  registry.deleteKey(RootKey::LocalMachine, "Software\\Fuzz");
  return 0;
}
