#pragma once

namespace vemora {

struct Verdichterzustand {};

}  // namespace vemora
