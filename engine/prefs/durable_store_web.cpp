// The page: its files live in memory and are lost with the page, so each file replaced
// whole is also put into the browser's own storage (IndexedDB), in one transaction of its
// own: the stored copy is the old one or the new one, whole, whatever moment the page is
// closed. At the next visit the page puts the stored files back before the game starts
// (web/shell/pre.js).
#include "engine/prefs/durable_store.h"

#include <cstdint>

extern "C" int quendal_store_put(const char* path, const uint8_t* data, int size);

namespace engine {

bool make_replacement_durable(const std::filesystem::path& file, std::string_view contents, std::string& error) {
  if (quendal_store_put(file.c_str(), reinterpret_cast<const uint8_t*>(contents.data()),
                        static_cast<int>(contents.size())) == 0) {
    error = "the browser's storage is not available";
    return false;
  }
  return true;
}

}  // namespace engine
