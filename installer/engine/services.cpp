/*
 * Builds the texts the engine shows (companion strings, system error texts, the installer's own
 * two-language texts) and routes messages and questions to the front end through state.Questions,
 * falling back to the platform's default answer when no handler is set. Ask is the one path to the
 * user; AskFromTable only builds the text it shows.
 */
#include "installer/engine/services.hpp"

#include "installer/engine/text_format.hpp"

namespace setup {

std::string CompanionText(const SetupState& state, std::uint32_t id, std::optional<std::string_view> argument) {
  // Without a companion library the text is empty.
  const std::string text = state.CompanionLib ? state.CompanionLib->StringOrEmpty(id) : std::string();
  return argument ? FormatStringField(text, *argument) : text;
}

std::string SystemErrorText(platform::ErrorCode code, const std::string& file) {
  // kSuccess stands for the last error, so a caller can pass it straight after a failing call.
  if (code == platform::error::kSuccess) code = platform::lastError();
  // The file the error concerns is named below the system's text.
  return platform::systemErrorText(code) + (file.empty() ? std::string() : "\n" + file);
}

std::string InUserLanguage(std::string_view english, std::string_view german) {
  // Only exactly "de" picks German.
  return std::string(platform::userLanguage() == "de" ? german : english);
}

std::string NotCompletedText(bool takenBack) {
  return InUserLanguage("The installation was not completed.", "Die Installation wurde nicht abgeschlossen.") +
         (takenBack ? InUserLanguage("\nWhat it had copied was removed again.", "\nWas sie kopiert hatte, wurde wieder entfernt.")
                    : std::string());
}

int Ask(SetupState& state, const std::string& text, unsigned style) {
  // Without a Message handler nothing is shown and defaultAnswer(style) gives the button.
  return state.Questions.Message ? state.Questions.Message(text, style) : platform::defaultAnswer(style);
}

int AskFromTable(SetupState& state, std::uint32_t id, unsigned style, std::optional<std::string_view> argument) {
  return Ask(state, CompanionText(state, id, argument), style);
}

bool ProgressShown(const SetupState& state) { return state.Questions.ProgressShown && state.Questions.ProgressShown(); }

void ShowBarFilled(SetupState& state) {
  IfSet(state.Events.Wait, 200);
  IfSet(state.Events.SetBar, 100);
  IfSet(state.Events.Wait, 200);
}

}  // namespace setup
