/*
 * Opens a shared library on first use by trying its names in order, and looks up functions in it
 * by name.
 */
#include "engine/core/library_on_demand.h"

#include <dlfcn.h>

namespace engine {

LibraryOnDemand::LibraryOnDemand(std::initializer_list<const char*> names, std::string what)
    : failure_(what + " is not loaded") {
  size_t i = 0;
  for (const char* n : names)
    if (i < std::size(names_)) names_[i++] = n;
}

void* LibraryOnDemand::open() {
  // A failed attempt counts as well: later calls return null without trying again.
  std::call_once(once_, [this] {
    for (const char* name : names_) {
      if (!name) break;
      if (void* handle = dlopen(name, RTLD_NOW | RTLD_LOCAL)) {
        handle_ = handle;
        return;
      }
    }
    const char* why = dlerror();
    failure_ = failure_.substr(0, failure_.find(" is not loaded")) + " could not be loaded: " + (why ? why : "no library");
  });
  return handle_.load();
}

void* LibraryOnDemand::function(const char* name, bool open_it) {
  void* handle = open_it ? open() : handle_.load();
  // A null handle must not reach dlsym, which could take it as a search of the program's global
  // symbols.
  return handle ? dlsym(handle, name) : nullptr;
}

}  // namespace engine
