#pragma once

namespace vemora {

struct Projektzustand {};

}  // namespace vemora
