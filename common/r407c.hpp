#pragma once

namespace vemora {

struct R407CZustand {};

}  // namespace vemora
