#pragma once

namespace vemora {

struct Kreisprozess {};

}  // namespace vemora
