#pragma once
// The process's environment variables as the application reads them, with settings made inside
// the process on top.
//
// The C library's getenv() is unsafe beside a setenv() or unsetenv() on another thread (setenv may
// move the table getenv is reading), and the application's background work reads its variables
// at any time: a request queue asks the bundle for its identifier, the streaming engine for its
// port. So nothing sets a variable in the process's own environment once threads may run; code
// that wants another value for this process only (a test pointing the client at its server) sets
// it here, and readers see it in place of the inherited one. Child processes inherit the process's
// environment, not these settings: a caller that starts one and wants them passed asks for
// forChildren().
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace fnd::environment {

// The variable's value: the one set here, or the inherited one; nullopt when neither is there (or
// it was unset here).
std::optional<std::string> get(std::string_view name);

// Every variable whose name starts with prefix, by name, as get() reads each.
std::map<std::string, std::string> withPrefix(std::string_view prefix);

// Sets a variable for this process's readers only; unset() makes it read as absent, whatever was
// inherited. Both are safe beside readers on any thread.
void set(std::string_view name, std::string_view value);
void unset(std::string_view name);

// "NAME=value" for every variable, the settings made here applied: the environment to hand to
// posix_spawn or execve (end the list of their c_str() with a null pointer).
std::vector<std::string> forChildren();

} // namespace fnd::environment
