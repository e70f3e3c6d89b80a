#pragma once

namespace vemora {

struct Stoffkonstanten {};
struct Stoffzustand {};

}  // namespace vemora
