#pragma once
// Services that every part of the engine uses: its messages to the user (through the front
// end's answers, state.Questions and state.Events) with companion texts and the system's
// error texts.

#include <optional>
#include <string>
#include <string_view>

#include "installer/engine/state.hpp"
#include "platform/installer/errors.hpp"
#include "platform/installer/message_box.hpp"

namespace setup {

// Companion string `id` (empty when the library or the string is missing); with an argument
// its "%s" field is filled with it.
std::string CompanionText(const SetupState& state, std::uint32_t id,
                          std::optional<std::string_view> argument = std::nullopt);

// The system's text for `code` (0: the last error of the system layer), with the file it
// concerns below it.
std::string SystemErrorText(platform::ErrorCode code, const std::string& file = {});

// The installer's own text (one that the companion library does not hold) in the user's
// language: German for a German user, else English, as the system's error texts.
std::string InUserLanguage(std::string_view english, std::string_view german);

// An install that ended before it was done; `takenBack`: what it had written went again.
std::string NotCompletedText(bool takenBack);

// A message or question about the step the user is at (EngineQuestions::Message); returns
// the button pressed.
int Ask(SetupState& state, const std::string& text, unsigned style);
// Companion string `id` as such a message.
int AskFromTable(SetupState& state, std::uint32_t id, unsigned style,
                 std::optional<std::string_view> argument = std::nullopt);

// Whether a page shows the progress (EngineQuestions::ProgressShown).
bool ProgressShown(const SetupState& state);

// The end of a per-user registration or its removal on a page that shows it: the bar fills
// in two short steps, so that the user sees it full.
void ShowBarFilled(SetupState& state);

}  // namespace setup
