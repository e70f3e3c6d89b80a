#pragma once
// The runtime's numbered run-time errors, and the way a handler skips a failing statement.
#include <exception>
#include <stdexcept>
#include <string>

namespace vemora::forms {

// A run-time error with a number and a text, as the runtime and the program's own procedures
// (the calculation among them) raise them. It ends the running procedure and travels to the
// handler that started it.
class RuntimeError : public std::runtime_error {
public:
    RuntimeError(int number, const std::string& text) : std::runtime_error(text), number_(number) {}
    int number() const noexcept { return number_; }

private:
    int number_;
};

namespace errors {
inline constexpr int typeMismatch = 13;
inline constexpr int badFileName = 52;
inline constexpr int fileNotFound = 53;
inline constexpr int deviceIoError = 57;
inline constexpr int diskFull = 61;
inline constexpr int inputPastEndOfFile = 62;
inline constexpr int pathFileAccessError = 75;
inline constexpr int pathNotFound = 76;
inline constexpr int invalidPropertyValue = 380;
inline constexpr int invalidPicture = 481;
inline constexpr int invalidFileName = 20477;
inline constexpr int cancelled = 32755;
}  // namespace errors

// The runtime's text of an error number ("Datei nicht gefunden" for 53; in English "File not
// found").
std::string errorText(int number, bool english = false);
// Raises the run-time error with its number and the runtime's text.
[[noreturn]] void raiseError(int number);

// Thrown by Application::end(): stops the running code at once and is caught only by the
// runtime's handler wrapper. Deliberately not a std::exception, so resumeNext lets it pass.
struct ProgramEnded {};

// Runs one statement; a run-time error in it is skipped and its number returned (0 when
// the statement succeeded). Other exceptions of the standard library count as error 51.
template <class Statement>
int resumeNext(Statement&& statement) {
    try {
        statement();
        return 0;
    } catch (const RuntimeError& e) {
        return e.number();
    } catch (const std::exception&) {
        return 51;
    }
}

}  // namespace vemora::forms
