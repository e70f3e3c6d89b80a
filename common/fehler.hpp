#pragma once
// A run-time error with a number and a text, as the form runtime and the calculation raise
// them. It ends the running procedure and travels to the handler that started it.
#include <stdexcept>
#include <string>

namespace vemora {

class Laufzeitfehler : public std::runtime_error {
public:
    Laufzeitfehler(int nummer, const std::string& text) : std::runtime_error(text), nummer_(nummer) {}
    int nummer() const noexcept { return nummer_; }

private:
    int nummer_;
};

}  // namespace vemora
