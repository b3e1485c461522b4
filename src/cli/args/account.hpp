#pragma once

namespace folimar::cli {

// `login`.
struct LoginArgs {
    bool with_key = false;          // read the key from stdin instead of prompting
    bool insecure_storage = false;  // keep the key in the credentials file

    friend bool operator==(const LoginArgs&, const LoginArgs&) = default;
};

// `logout` and `whoami` take no arguments.
struct Logout {
    friend bool operator==(const Logout&, const Logout&) = default;
};

struct Whoami {
    friend bool operator==(const Whoami&, const Whoami&) = default;
};

}  // namespace folimar::cli
