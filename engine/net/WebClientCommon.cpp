// What the desktop and the browser web clients share: the User-Agent they would send and the
// check of a HOST[:PORT] given on the command line.
#include <cctype>
#include <string>

#include "engine/device/Device.h"
#include "engine/net/WebClient.h"

#ifndef SM_VERSION
#define SM_VERSION "0"
#endif

namespace engine {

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
