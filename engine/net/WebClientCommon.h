#pragma once
// Text helpers that the desktop and the browser web clients share.
#include <cstddef>
#include <string>

namespace engine::detail {

// The host (and port) of a URL, without any user part; "(no host)" when it has none.
std::string HostOf(const std::string& url);
// Whether the URL's scheme is https, in any case.
bool StartsWithHttps(const std::string& url);
// A byte count for a message: whole MiB as such, otherwise in bytes.
std::string SizeText(size_t bytes);

}  // namespace engine::detail
