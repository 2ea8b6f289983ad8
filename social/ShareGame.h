#pragma once
// Sharing a finished race: a fresh screenshot of the finish screen and a boast text that
// names the level, handed to the system's share sheet; then the game goes on to the level
// list. It sits on the race's "Main" object, whose finish box asks for it with the
// message "ShareGameNow".
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/text/texts.h"

namespace quendal {

class ShareGame : public engine::Component {
 public:
  int levelCompleted = 2;  // replaced by "LevelSelected" when the scene starts
  std::string s1 = engine::text_of("social.opener1");
  std::string s2 = engine::text_of("social.opener2");
  std::string s3 = engine::text_of("social.opener3");
  std::string s4 = engine::text_of("social.opener4");
  int num = 0;  // the opener drawn when the scene starts, 1 to 4
  std::string s;
  // Both hold the share text; only facebook_message is sent.
  std::string facebook_message;
  std::string twitter_message;
  std::string ScreenshotName = "screenshot.png";

  // Draws `num`: 1 to 4 with equal chances unless a scene (or a test) sets its own.
  std::function<int()> draw_opener;

  // Shares a fresh screenshot with facebook_message.
  void ShareGameNow();
  // Deletes the previous screenshot, asks the engine for a new one, and once the file is
  // there shares it with `text`, then loads the level list 0.2 s later.
  void ShareScreenshotWithText(const std::string& text);
  // Hands the text and the picture to the system's share sheet; `url` is not used.
  void Share(const std::string& shareText, const std::string& imagePath, const std::string& url,
             const std::string& subject);

  // A share has been asked for and the scene has not changed yet.
  bool share_under_way() const { return under_way_; }
  // Where the picture and its text were kept, on a system that keeps them in files; shown
  // on the screen until the level list comes. Empty elsewhere.
  const std::string& kept_note_shown() const { return kept_note_; }

  void on_load() override;
  void on_start() override;
  void on_gui() override;

 private:
  engine::Routine share_once_written(std::filesystem::path path, std::string text);
  engine::Routine continue_without_sharing(std::string reason);
  bool capture_failed(const std::filesystem::path& path) const;

  bool under_way_ = false;
  std::string kept_note_;
};

// "Picture and text saved in\n<folder>:\n<picture>,  <text file>" for the files a share
// sheet kept; empty for none.
std::string kept_note(const std::vector<std::filesystem::path>& files);

// The boast: the opener, " completed Level ", the level, " of Quendal. FREE Download : ",
// the store page address and "  Get it now !!".
std::string share_text(const std::string& opener, int level, const std::string& store_address);

}  // namespace quendal
