/*
 * Reads and writes UTF-8 one code point at a time. Decoding takes the rule for the lead byte and
 * checks each following byte against it, so an ill-formed sequence ends before the first byte that
 * does not fit. Encoding picks the number of bytes from the size of the value alone.
 */
#include "core/utf8.h"

#include <string>

namespace streamsift {

namespace {

bool isContinuation(unsigned char byte) {
    return (byte & 0xC0U) == 0x80U;
}

struct LeadRule {
    std::size_t length;        // total sequence length, 0 for a byte that cannot lead
    unsigned char secondLow;   // allowed range of the second byte, which rules out
    unsigned char secondHigh;  // overlong forms, surrogates and values past U+10FFFF
};

// Stray continuation bytes, C0 and C1 (overlong forms only) and F5 upwards get length 0.
LeadRule leadRule(unsigned char lead) {
    if (lead >= 0xC2 && lead <= 0xDF) {
        return {2, 0x80, 0xBF};
    }
    if (lead == 0xE0) {
        return {3, 0xA0, 0xBF};
    }
    // Must come before the E1 to EF test, which would also take ED and let surrogates through; ED
    // 9F BF is U+D7FF, the last value below them.
    if (lead == 0xED) {
        return {3, 0x80, 0x9F};
    }
    if (lead >= 0xE1 && lead <= 0xEF) {
        return {3, 0x80, 0xBF};
    }
    if (lead == 0xF0) {
        return {4, 0x90, 0xBF};
    }
    if (lead >= 0xF1 && lead <= 0xF3) {
        return {4, 0x80, 0xBF};
    }
    if (lead == 0xF4) {
        return {4, 0x80, 0x8F};
    }
    return {0, 0, 0};
}

} // namespace

Utf8Step decodeUtf8(std::string_view text, std::size_t pos) {
    const auto lead = static_cast<unsigned char>(text[pos]);
    if (lead < 0x80) {
        return {lead, 1, true};
    }
    const LeadRule rule = leadRule(lead);
    if (rule.length == 0) {
        return {char32_t{0xFFFD}, 1, false};
    }
    // Keeps the payload bits of the lead: the mask is 0x1F, 0x0F or 0x07 for lengths 2, 3 and 4.
    char32_t codePoint = lead & (0xFFU >> (rule.length + 1));
    for (std::size_t k = 1; k < rule.length; ++k) {
        if (pos + k >= text.size()) {
            return {char32_t{0xFFFD}, k, false};
        }
        const auto byte = static_cast<unsigned char>(text[pos + k]);
        const bool allowed = k == 1 ? byte >= rule.secondLow && byte <= rule.secondHigh : isContinuation(byte);
        if (!allowed) {
            // The length leaves out the byte that did not fit, so the caller decodes it next as a
            // possible lead.
            return {char32_t{0xFFFD}, k, false};
        }
        // E2 82 AC gives 0x2, then 0x82, then 0x20AC.
        codePoint = (codePoint << 6) | (byte & 0x3FU);
    }
    return {codePoint, rule.length, true};
}

void appendUtf8(std::string& out, char32_t codePoint) {
    if (codePoint < 0x80) {
        out.push_back(static_cast<char>(codePoint));
    } else if (codePoint < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (codePoint >> 6)));
        out.push_back(static_cast<char>(0x80 | (codePoint & 0x3F)));
    } else if (codePoint < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (codePoint >> 12)));
        out.push_back(static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (codePoint & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (codePoint >> 18)));
        out.push_back(static_cast<char>(0x80 | ((codePoint >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (codePoint & 0x3F)));
    }
}

} // namespace streamsift
