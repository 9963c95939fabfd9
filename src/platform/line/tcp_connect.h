#pragma once

#include <string>

namespace fizz {

// A connected TCP socket to a listener, or -1.
int ConnectTcp(const std::string& host, const std::string& service);

}  // namespace fizz
