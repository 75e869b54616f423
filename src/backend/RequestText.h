#pragma once
// Checks of request texts that need nothing but the text: which characters a
// request may hold, what a number field may look like, and what GBK, the
// register's character set, can store.

#include <QString>
#include <optional>

namespace otc::backend {

// Why a request text may not be read at all, or nothing when it may: a control
// character other than tab and line breaks, or a character no valid UTF-8
// decodes to (a lone surrogate, U+FFFD put in for bytes that were not UTF-8,
// U+FFFE, U+FFFF). The message names the character and its position.
std::optional<QString> requestTextFault(const QString& text);

// Only an optional sign and ASCII digits (the caller trims): a NUL, a blank or a
// full-width digit inside is no number.
bool wholeNumberText(const QString& text);
// A decimal with optional sign, point and exponent; no "inf", "nan" or hex.
bool decimalText(const QString& text);

// The first character of the text GBK cannot encode (an emoji, a character of
// a CJK extension, a joiner); empty when every one can be stored.
QString firstUnencodable(const QString& text);
// "U+1F600" for a character (a surrogate pair counts as one).
QString codePoint(const QString& character);

}  // namespace otc::backend
