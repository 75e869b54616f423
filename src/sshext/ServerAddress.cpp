/*
 * Turns address texts into host, port or local folder, and reduces path texts to plain parts.
 * parseServerAddress first splits the trimmed text into host and port, then checks the port, and
 * only then decides between a file store and a server. Nothing is kept between calls, and bad
 * input gives nullopt instead of an exception.
 */
#include "ServerAddress.h"

#include <algorithm>
#include <cctype>

namespace otc::sshext {

namespace {

std::string trimmed(const std::string& s) {
    const auto begin = std::find_if_not(s.begin(), s.end(), [](unsigned char c) { return std::isspace(c); });
    // base() points one past the last non-space character. Blank text leaves begin behind end,
    // hence the comparison below.
    const auto end =
        std::find_if_not(s.rbegin(), s.rend(), [](unsigned char c) { return std::isspace(c); }).base();
    return begin < end ? std::string(begin, end) : std::string();
}

std::optional<int> portOf(const std::string& digits) {
    // Five digits at most keep stoi from overflowing; 99999 still gets through here and fails the
    // range check.
    if (digits.empty() || digits.size() > 5) return std::nullopt;
    if (!std::all_of(digits.begin(), digits.end(), [](unsigned char c) { return std::isdigit(c); }))
        return std::nullopt;
    const int port = std::stoi(digits);
    if (port < 1 || port > 65535) return std::nullopt;
    return port;
}

constexpr const char* kFileScheme = "file://";

}  // namespace

std::optional<ServerAddress> parseServerAddress(const std::string& input) {
    const std::string text = trimmed(input);
    std::string host;
    std::string port;
    if (!text.empty() && text.front() == '[') {
        const auto close = text.find(']');
        if (close == std::string::npos) return std::nullopt;
        // For "[::1]:2222" close is 4, so the host is "::1" and rest is ":2222".
        host = text.substr(1, close - 1);
        const std::string rest = text.substr(close + 1);
        if (!rest.empty()) {
            if (rest.front() != ':') return std::nullopt;
            port = rest.substr(1);
            if (port.empty()) return std::nullopt;
        }
    } else if (text.rfind(kFileScheme, 0) == 0) {
        host = text;
    } else {
        const auto colon = text.rfind(':');
        // A bare IPv6 address has more than one ":" and no port.
        if (colon != std::string::npos && text.find(':') == colon) {
            host = text.substr(0, colon);
            port = text.substr(colon + 1);
            if (port.empty()) return std::nullopt;
        } else {
            host = text;
        }
    }
    ServerAddress address;
    if (!port.empty()) {
        const auto number = portOf(port);
        if (!number) return std::nullopt;
        address.port = *number;
    }
    if (host.rfind(kFileScheme, 0) == 0) {
        std::string folder = host.substr(std::string(kFileScheme).size());
        if (folder.empty() || folder.front() != '/' || folder.find('\0') != std::string::npos)
            return std::nullopt;
        address.localRoot = folder;
        return address;
    }
    // "[]" and ":22" end up here with an empty host.
    if (host.empty() || host.find_first_of(" \t/\\@") != std::string::npos) return std::nullopt;
    address.host = host;
    return address;
}

std::optional<std::string> normalisedRelativePath(const std::string& path) {
    if (path.find('\0') != std::string::npos) return std::nullopt;
    std::string result;
    std::size_t start = 0;
    // "/a//b/" gives "a/b", and an empty path gives "" rather than nullopt.
    while (start <= path.size()) {
        auto end = path.find('/', start);
        if (end == std::string::npos) end = path.size();
        const std::string part = path.substr(start, end - start);
        if (part == "." || part == "..") return std::nullopt;
        if (!part.empty()) {
            if (!result.empty()) result += '/';
            result += part;
        }
        start = end + 1;
    }
    return result;
}

}  // namespace otc::sshext
