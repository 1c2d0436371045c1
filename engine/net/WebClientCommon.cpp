// What the desktop and the browser web clients share: the User-Agent they would send, the check
// of a HOST[:PORT] given on the command line, and the small text helpers of their requests.
#include "engine/net/WebClientCommon.h"

#include <cctype>
#include <string>

#include "engine/device/Device.h"
#include "engine/net/WebClient.h"

#ifndef SM_VERSION
#define SM_VERSION "0"
#endif

namespace engine {

namespace detail {

std::string HostOf(const std::string& url) {
    size_t start = url.find("://");
    start = start == std::string::npos ? 0 : start + 3;
    size_t end = url.find_first_of("/?#", start);
    std::string host = url.substr(start, end == std::string::npos ? std::string::npos : end - start);
    if (size_t at = host.rfind('@'); at != std::string::npos) host = host.substr(at + 1);
    return host.empty() ? "(no host)" : host;
}

bool StartsWithHttps(const std::string& url) {
    if (url.size() < 8) return false;
    std::string scheme = url.substr(0, 8);
    for (char& c : scheme) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return scheme == "https://";
}

std::string SizeText(size_t bytes) {
    if (bytes % (size_t{1} << 20) == 0) return std::to_string(bytes >> 20) + " MiB";
    return std::to_string(bytes) + " bytes";
}

}  // namespace detail

std::string WebClient::userAgent() {
    // The program's title as one product token: "Shadow Match" -> "ShadowMatch/<version>".
    std::string product;
    for (char c : Device::program().title)
        if (std::isalnum(static_cast<unsigned char>(c))) product += c;
    return (product.empty() ? Device::program().name : product) + "/" + SM_VERSION;
}

bool WebClient::IsValidHostAndPort(const std::string& host) {
    std::string name = host, port;
    if (host.starts_with("[")) {
        size_t close = host.find(']');
        if (close == std::string::npos || close == 1) return false;
        name = host.substr(1, close - 1);
        if (name.find_first_not_of("0123456789abcdefABCDEF:.") != std::string::npos) return false;
        std::string rest = host.substr(close + 1);
        if (!rest.empty()) {
            if (rest[0] != ':') return false;
            port = rest.substr(1);
            if (port.empty()) return false;
        }
    } else {
        size_t colon = host.find(':');
        if (colon != std::string::npos) {
            name = host.substr(0, colon);
            port = host.substr(colon + 1);
            if (port.empty()) return false;
        }
        if (name.empty() || name.size() > 253) return false;
        for (char c : name)
            if (!std::isalnum(static_cast<unsigned char>(c)) && c != '-' && c != '.') return false;
        if (name.front() == '.' || name.front() == '-') return false;
    }
    if (!port.empty()) {
        if (port.size() > 5 || port.find_first_not_of("0123456789") != std::string::npos) return false;
        const int p = std::stoi(port);
        if (p < 1 || p > 65535) return false;
    }
    return true;
}

}  // namespace engine
