#pragma once
// Reading the address texts the library is given.

#include <optional>
#include <string>

namespace otc::sshext {

struct ServerAddress {
    std::string host;  // name, IPv4 or IPv6 address (without brackets); empty for a local store
    int port = 22;
    std::string localRoot;  // folder of a "file://" store, "" for a server
    bool isLocalStore() const { return !localRoot.empty(); }
};

// "host", "host:port", "[v6]:port", "[v6]", "file:///folder", "[file:///folder]:port".
// Nothing for an empty host, a port that is not 1..65535, or a store folder
// that is not absolute.
std::optional<ServerAddress> parseServerAddress(const std::string& text);

// Splits a path at "/" and refuses "." / ".." parts and NUL bytes: the parts
// of a path that stays below its root. Empty parts (doubled "/") are dropped.
std::optional<std::string> normalisedRelativePath(const std::string& path);

}  // namespace otc::sshext
