#include "context/context.hpp"

namespace folimar {

std::string host_id(std::string_view host) {
    const auto separator = host.find("://");
    if (separator == std::string_view::npos) return std::string(host);
    return std::string(host.substr(separator + 3));
}

}  // namespace folimar
