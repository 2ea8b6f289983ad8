#pragma once
// A shared library the program opens the first time it needs it, instead of at start:
// the program is not linked to it; the functions it calls are defined in its own files
// (see device/sdl_on_demand.cpp, audio/openal_on_demand.cpp) and call into the library.
// A run that never needs the library never loads it, nor what it brings along.
#include <atomic>
#include <initializer_list>
#include <mutex>
#include <string>

namespace engine {

class LibraryOnDemand {
 public:
  // The names to try, in order (the library's versioned name first).
  LibraryOnDemand(std::initializer_list<const char*> names, std::string what);

  // Opens the library the first time (once, whichever thread asks); nullptr if it cannot.
  void* open();
  bool is_open() const { return handle_.load() != nullptr; }
  // The library's function `name`: after opening the library when `open_it` is set, else
  // only if it is open already. nullptr when there is no such function or no library.
  void* function(const char* name, bool open_it);
  // Why it could not be opened ("... is not loaded" before it was tried).
  const char* failure() const { return failure_.c_str(); }

 private:
  const char* names_[4] = {};
  std::once_flag once_;
  std::atomic<void*> handle_{nullptr};
  std::string failure_;
};

}  // namespace engine
