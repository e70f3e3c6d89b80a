#pragma once
// What the engine tells and asks the user while it works. The engine names no window and no
// page: the front end (setup_ui, installer/ui/pages/engine_pages.cpp) fills these callbacks, decides
// which window shows each message and answers the questions, as a package library's event and
// question callbacks are answered by the program that uses it. An empty entry shows nothing
// and gives the neutral answer written beside it, so the engine also runs with no window at
// all (its tests, the fuzz drivers).

#include <functional>
#include <string>
#include <utility>

namespace setup {

// The stages of a removal, reported as each is reached.
enum class RemovalStage {
  Begun,             // the record was read, nothing is removed yet
  FilesMostlyGone,   // a full removal has taken away most of the files' bytes
  FilesDone,         // the installed files are done with
  RegistrationGone,  // the registration was taken back
  Ended,             // the folders left were tried once more, the final text is shown
};

// Messages are boxes captioned "Setup"; `style` gives their buttons and icon
// (platform/installer/message_box.hpp).
// The answer to the prompt for the medium that holds a missing loose file.
enum class SourceAnswer {
  LookAgain,  // the medium is there now
  Declined,   // the user gave it up: the install is cancelled
  NoPrompt,   // nobody could be asked: the file is missing
};

struct EngineQuestions {
  // A message or question about the step the user is at; returns the button pressed.
  // Empty: the style's default button.
  std::function<int(const std::string& text, unsigned style)> Message;
  // Whether a page shows the progress of the install pass, the registration or the removal.
  // Empty: none does.
  std::function<bool()> ProgressShown;
  // The user confirms ending the installation (true). Empty: true.
  std::function<bool()> ConfirmCancel;
  // Overwrite the read-only file `path`? Returns the answer (box::kIdYes ...); a ticked "do
  // not ask again" sets `dontAskAgain`. Empty: yes.
  std::function<int(const std::string& path, bool& dontAskAgain)> AskReadOnly;
  // A loose file is missing from the source folder: the product's companion library may ask
  // for the medium that holds it. Empty: no prompt.
  std::function<SourceAnswer()> PromptForSource;
};

struct EngineEvents {
  // A message about the run as a whole (a pass that failed, a removal that cannot begin).
  std::function<void(const std::string& text, unsigned style)> RunMessage;
  // The progress of the registration and the removal (the install pass has its own:
  // ExtractionProgress).
  std::function<void(int percent)> SetBar;
  std::function<void(const std::string& text)> SetCopyText;  // the file line's text
  std::function<void()> PrepareCopyProgress;                 // shows the file line
  std::function<void()> ProcessEvents;                       // lets the windows repaint
  std::function<void(int milliseconds)> Wait;                // waits while the windows repaint
  // The removal: its stages, its final text and its hand-over to the user (who ends it).
  std::function<void(RemovalStage stage)> RemovalStageReached;
  std::function<void(bool somethingStayed)> ShowFinalText;
  std::function<void()> HandToUser;
};

// Calls `call` when it is set.
template <class Signature, class... Args>
void IfSet(const std::function<Signature>& call, Args&&... args) {
  if (call) call(std::forward<Args>(args)...);
}

}  // namespace setup
