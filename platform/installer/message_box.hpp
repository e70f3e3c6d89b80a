#pragma once
// The installer's message-box styles and answers, numbered as its message boxes number them,
// and the caption of its boxes. No window is named here: the installer's engine describes its
// messages with these, and the front end shows them (dialogs.hpp).
#include <string_view>
#include <vector>

namespace setup::platform {

namespace box {
// Buttons (style bits 0-3).
inline constexpr unsigned kOk = 0x0;
inline constexpr unsigned kOkCancel = 0x1;
inline constexpr unsigned kAbortRetryIgnore = 0x2;
inline constexpr unsigned kYesNoCancel = 0x3;
inline constexpr unsigned kYesNo = 0x4;
inline constexpr unsigned kRetryCancel = 0x5;
// Icons (style bits 4-7).
inline constexpr unsigned kIconError = 0x10;
inline constexpr unsigned kIconQuestion = 0x20;
inline constexpr unsigned kIconWarning = 0x30;
inline constexpr unsigned kIconInformation = 0x40;
// Default button (style bits 8-11): the second or third instead of the first.
inline constexpr unsigned kDefaultButton2 = 0x100;
inline constexpr unsigned kDefaultButton3 = 0x200;
// Answers.
inline constexpr int kIdOk = 1;
inline constexpr int kIdCancel = 2;
inline constexpr int kIdAbort = 3;
inline constexpr int kIdRetry = 4;
inline constexpr int kIdIgnore = 5;
inline constexpr int kIdYes = 6;
inline constexpr int kIdNo = 7;
}  // namespace box

// The caption of the installer's message boxes.
inline constexpr std::string_view kSetupCaption = "Setup";

// The answers a style offers, in the order of its buttons.
std::vector<int> buttonsOf(unsigned style);
// The answer of the default button of a style.
int defaultAnswer(unsigned style);

}  // namespace setup::platform
