// The build's settings (store and developer pages): any file gives web addresses or none.
#include <cstddef>
#include <cstdint>

#include "engine/device/file_names.h"
#include "fuzz/fuzz_file.h"
#include "menus/GameLinks.h"
#include "social/StoreSettings.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  auto file = fuzzing::input_file(data, size, "settings.json");
  quendal::GameLinks links = quendal::read_game_links(file);
  std::string store = quendal::social::read_store_page_address(file);
  for (const std::string* a : {&links.store_page, &links.developer_page, &store})
    if (!a->empty() && !engine::is_web_address(*a)) __builtin_trap();
  return 0;
}
