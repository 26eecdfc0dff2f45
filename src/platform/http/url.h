#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace nv::platform {

/// Names and values in order, not escaped.
using FormFields = std::vector<std::pair<std::string, std::string>>;

/// An absolute address with a host.
struct Url {
    /// Scheme and host are in lower case.
    std::string scheme;
    std::string host;
    /// Absent when it is the scheme's usual one.
    std::optional<int> port;
    /// Path and query stay escaped. The query has no "?".
    std::string path;
    std::string query;

    static std::optional<Url> parse(std::string_view text);

    /// As a browser writes it, such as "https://example.com" or "http://127.0.0.1:8080".
    std::string origin() const;
    /// Whether the scheme is http or https.
    bool isWeb() const;
    bool isLoopback() const;
};

/// 443 for https, 80 for http, and -1 for any other scheme.
int usualPortOf(std::string_view scheme);

/// Escapes what may not stand in an address (spaces, quotes, braces, non-ASCII text, a stray "%") and leaves the
/// delimiters and the escapes that are already there.
std::string escapeUrl(std::string_view text);

/// Escapes all but letters, digits and "-._~", for a query value or a path segment.
std::string escapeUrlComponent(std::string_view text);

/// Nothing when an escape is malformed or the result is not UTF-8. A "+" stays.
std::optional<std::string> unescapeUrl(std::string_view text);

/// "a=1&b=2", for a query or an application/x-www-form-urlencoded body.
std::string encodeForm(const FormFields& fields);

}  // namespace nv::platform
