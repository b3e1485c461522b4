#include "main/run.hpp"

namespace folimar {

int run(std::span<const std::string>, System&) { return 0; }

}  // namespace folimar
