#pragma once

#include <string>

#include "context/context.hpp"
#include "base/result.hpp"

namespace folimar::commands {

// identity.currentUser of CliWhoami: the account an API key belongs to.
struct CliWhoamiIdentityCurrentUser {
    std::string username;
    std::string email;
    std::string name;
};

// Asks the service whose key the context's key is; the program's one test
// of a key. Fails with "Folimar didn't accept the API key." (Auth) when the
// service names no user, and with the request's and answer's errors.
Result<CliWhoamiIdentityCurrentUser> fetch_current_user(Context& context);

}  // namespace folimar::commands
