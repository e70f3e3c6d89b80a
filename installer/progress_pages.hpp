#pragma once
// What registration and removal show while they work, as the extraction's ExtractionPages
// does for the copy: the engine calls these and never touches a window itself. The page
// machine fills them for a real run (installer/pages/engine_pages.hpp); an empty entry
// shows nothing, so the engine also runs with no window at all.

#include <functional>
#include <string>
#include <utility>

namespace setup {

// The progress page of an install run, and the removal page's bar.
struct RegistrationPages {
  std::function<void(int percent)> SetBar;
  std::function<void(const std::string& text)> SetCopyText;  // the file line's text
  std::function<void()> PrepareCopyProgress;                 // shows the file line of the progress page
  std::function<void()> ProcessEvents;                       // lets the page repaint
  std::function<void(int milliseconds)> Wait;                // waits while the page keeps repainting
};

// The removal page: its stage pictures, its final text, and its hand-over to the user.
struct RemovalPages {
  std::function<void(int item)> ShowStage;  // the stage picture in item kRemovalStageFiles..kRemovalStageEnd
  std::function<void(bool somethingStayed)> ShowFinalText;
  std::function<void()> HandToUser;       // OK and Close end the page from here on
  std::function<void()> WaitUntilClosed;  // runs the page until the user closes it
};

// Calls `call` when it is set.
template <class Signature, class... Args>
void IfSet(const std::function<Signature>& call, Args&&... args) {
  if (call) call(std::forward<Args>(args)...);
}

}  // namespace setup
