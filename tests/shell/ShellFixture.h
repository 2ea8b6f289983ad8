#pragma once
// A headless engine with a real preference file in a fresh temporary folder and the
// game's shell scenes, for tests of the boot, the loaders and the forwarders.
#include <gtest/gtest.h>

#include "shell/GameScenes.h"
#include "tests/fixtures/HeadlessGame.h"

namespace quendal::testing {

class ShellFixture : public ::testing::Test, protected HeadlessGame {
 protected:
  void SetUp() override {
    make_folder("shell");
    capture_log();
    open_store();
  }
  void TearDown() override { end_test(); }
  // A fresh engine on the store file, as a new run of the game would have.
  void open_store() {
    close();
    open_engine();
    add_shell_scenes(e->scenes.catalogue);
    e->scenes.set_fallback("StoreLevelReal");
  }
};

}  // namespace quendal::testing
